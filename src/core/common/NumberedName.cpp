/*
 * Builds and recognises names of the form "stem (n)extension". It splits a file name at its last
 * dot and probes the folder for the first free number.
 */
#include "core/common/NumberedName.h"

#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

namespace {

struct Parts {
    QString stem;
    QString extension;
};

// A name with no dot, or with its only dot first (".ini"), is all stem with no extension;
// "a.b.txt" gives "a.b" and ".txt".
Parts partsOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return { dot > 0 ? fileName.left(dot) : fileName, dot > 0 ? fileName.mid(dot) : QString() };
}

} // namespace

QString numberedName(const QString& folder, const QString& fileName)
{
    const auto [stem, extension] = partsOf(fileName);
    // The loop has no upper bound and runs until a name is free: "map.jpg" tries "map (2).jpg",
    // then "map (3).jpg".
    for (int n = 2;; ++n) {
        const QString name = stem + QStringLiteral(" (") + QString::number(n) + u')' + extension;
        if (!FileSystem::exists(WinPath::join(folder, name)))
            return name;
    }
}

bool isNumberedNameOf(const QString& name, const QString& fileName)
{
    const auto [stem, extension] = partsOf(fileName);
    const QString folded = WinPath::foldCase(name);
    const QString head = WinPath::foldCase(stem + QStringLiteral(" ("));
    const QString tail = WinPath::foldCase(u')' + extension);
    // The name must be longer than head plus tail, so at least one character is left for the
    // number.
    if (folded.size() <= head.size() + tail.size() || !folded.startsWith(head) || !folded.endsWith(tail))
        return false;
    bool isNumber = false;
    // The middle must parse as an integer of at least 2, so "map (1).jpg" does not match.
    const int n = folded.mid(head.size(), folded.size() - head.size() - tail.size()).toInt(&isNumber);
    return isNumber && n >= 2;
}
