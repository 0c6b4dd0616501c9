#include "core/checkup/ConsistParking.h"

#include "core/app/Layout.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace ConsistParking {

namespace {

const QString ConsistPattern = QStringLiteral("*.con");

// A file name as one of the copies of a consist: the consist's own name and
// the copy's number, 1 for the own name.
struct Copy {
    QString ownName;
    int number = 1;
};

Copy copyOf(const QString& fileName)
{
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d+)\\)(\\.[^.]*)$"));
    const QRegularExpressionMatch match = numbered.match(fileName);
    const int number = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (number < 2)
        return { fileName, 1 };
    return { match.captured(1) + match.captured(3), number };
}

bool sameCopy(const QString& a, const QString& b)
{
    return copyOf(a).ownName.compare(copyOf(b).ownName, Qt::CaseInsensitive) == 0;
}

bool sameBytes(const QString& a, const QString& b)
{
    const std::optional<QByteArray> first = FileSystem::readFile(a);
    const std::optional<QByteArray> second = FileSystem::readFile(b);
    return first && second && *first == *second;
}

bool deleteFile(const QString& path)
{
    // Whether the file goes is what the delete answers.
    static_cast<void>(SetAttributes(path, FileAttribute::Archive));
    return FileSystem::removeFile(path);
}

// A file name split before its last dot: "X.con" is "X" and ".con".
std::pair<QString, QString> stemAndEnding(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? std::pair { fileName.left(dot), fileName.mid(dot) } : std::pair { fileName, QString() };
}

// The names of the consist's copies in a folder. Only names that begin and
// end as the consist's do are looked at: thousands of consists are set
// aside one by one into one folder.
QStringList copiesIn(const QString& folder, const QString& fileName)
{
    const auto [stem, ending] = stemAndEnding(fileName);
    QStringList copies;
    for (const QString& name : OrdinaryFiles::find(WinPath::join(folder, stem + u'*' + ending))) {
        if (sameCopy(name, fileName))
            copies.append(name);
    }
    return copies;
}

// "<name> (n).con" for the first n past every number the consist's copies
// take in either folder, and free in both.
QString nextCopyName(const QString& simulator, const QString& fileName)
{
    const QString folders[]
        = { Simulator::setAsideConsistsFolder(simulator), Simulator::consistsFolder(simulator) };
    int last = 1;
    for (const QString& folder : folders) {
        for (const QString& name : copiesIn(folder, fileName))
            last = std::max(last, copyOf(name).number);
    }
    const auto [stem, ending] = stemAndEnding(fileName);
    for (int n = last + 1;; ++n) {
        const QString candidate = stem + QStringLiteral(" (") + QString::number(n) + u')' + ending;
        if (std::none_of(std::begin(folders), std::end(folders),
                [&candidate](const QString& folder) { return FileExists(WinPath::join(folder, candidate)); }))
            return candidate;
    }
}

bool bringBack(const QString& simulator, const QString& setAsideName, const QString& name)
{
    const auto parked = WinPath::safeJoin(Simulator::setAsideConsistsFolder(simulator), setAsideName);
    const auto target = WinPath::safeJoin(Simulator::consistsFolder(simulator), name);
    return parked && target && FileSystem::rename(*parked, *target);
}

} // namespace

bool parkConsist(const QString& simulator, const QString& fileName)
{
    const QString setAside = Simulator::setAsideConsistsFolder(simulator);
    const auto consist = WinPath::safeJoin(Simulator::consistsFolder(simulator), fileName);
    if (!consist)
        return false;
    for (const QString& copy : copiesIn(setAside, fileName)) {
        if (sameBytes(*consist, WinPath::join(setAside, copy)))
            return deleteFile(*consist);
    }
    const auto target = WinPath::safeJoin(setAside, fileName);
    if (!target)
        return false;
    // One rename within the consists folder: a consist is in one of the two
    // folders at any moment, and no copy has to reach the disk before the
    // original may go.
    return FileSystem::rename(
        *consist, FileExists(*target) ? WinPath::join(setAside, nextCopyName(simulator, fileName)) : *target);
}

int restoreFreeNames(const QString& simulator)
{
    const QString consists = Simulator::consistsFolder(simulator);
    const QString setAside = Simulator::setAsideConsistsFolder(simulator);
    // What a killed copy left is no consist: the search below passes over
    // hidden names, so one that stays costs nothing but its space.
    static_cast<void>(FileSystem::removeTemporaryFiles(consists, false));
    static_cast<void>(FileSystem::removeTemporaryFiles(setAside, false));

    const auto isFree = [&consists](const QString& name) {
        const auto path = WinPath::safeJoin(consists, name);
        return path && !FileExists(*path);
    };
    const QStringList parked = OrdinaryFiles::find(WinPath::join(setAside, ConsistPattern));
    QHash<QString, qsizetype> lastCopies; // own name in lower case: the copy set aside last
    for (qsizetype i = 0; i < parked.size(); ++i) {
        const QString ownName = copyOf(parked[i]).ownName.toLower();
        const auto last = lastCopies.constFind(ownName);
        if (last == lastCopies.cend() || copyOf(parked[*last]).number < copyOf(parked[i]).number)
            lastCopies.insert(ownName, i);
    }
    const auto isLastCopy
        = [&](qsizetype i) { return lastCopies.value(copyOf(parked[i]).ownName.toLower()) == i; };

    int notMoved = 0;
    QList<bool> tried(parked.size(), false);
    for (qsizetype i = 0; i < parked.size(); ++i) {
        const QString ownName = copyOf(parked[i]).ownName;
        if (!isLastCopy(i) || !isFree(ownName))
            continue;
        tried[i] = true;
        if (!bringBack(simulator, parked[i], ownName))
            ++notMoved;
    }
    // The own name is the last copy's, even where that one could not move.
    for (qsizetype i = 0; i < parked.size(); ++i) {
        if (tried[i] || (copyOf(parked[i]).number == 1 && !isLastCopy(i)) || !isFree(parked[i]))
            continue;
        if (!bringBack(simulator, parked[i], parked[i]))
            ++notMoved;
    }
    return notMoved;
}

} // namespace ConsistParking
