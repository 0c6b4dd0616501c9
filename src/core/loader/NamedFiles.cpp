/*
 * Joins the files a finish names into one caption list, separated by commas with "and" before the
 * last. A folder holding more than NamedInOneFolder of the files is named once, as a count.
 */
#include "core/loader/NamedFiles.h"

#include "core/common/WinPath.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

// More of them in one folder are counted.
constexpr int NamedInOneFolder = 3;

} // namespace

namespace NamedFiles {

QString list(const QList<File>& files)
{
    QHash<QString, int> inFolder;
    // Folders are counted case-blind, so two spellings of one folder share a count.
    for (const File& file : files)
        ++inFolder[WinPath::foldCase(file.folder)];
    QStringList parts;
    QSet<QString> counted;
    for (const File& file : files) {
        const QString folder = WinPath::foldCase(file.folder);
        const int count = inFolder.value(folder);
        // With four files in one folder, count is 4, above 3: the first of them adds "4 files in
        // <folder>", and the other three add nothing.
        if (count <= NamedInOneFolder)
            parts.append(file.shown);
        else if (!counted.contains(folder))
            parts.append(QStringLiteral("%1 files in %2").arg(count).arg(WinPath::forDisplay(file.folder)));
        counted.insert(folder);
    }
    // Nothing to join: a single part stands alone, and an empty list gives an empty string.
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace NamedFiles
