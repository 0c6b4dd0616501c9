#include "core/checkup/ConsistParking.h"

#include "core/app/Layout.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/NumberedName.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/SameBytes.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"

#include <optional>
#include <utility>

namespace ConsistParking {

namespace {

const QString ConsistPattern = QStringLiteral("*.con");

bool deleteFile(const QString& path)
{
    // Whether the file goes is what the delete answers.
    static_cast<void>(SetAttributes(path, FileAttribute::Archive));
    return FileSystem::removeFile(path);
}

bool isOrdinaryFile(const QString& path)
{
    const std::optional<FileSystem::Entry> entry = FileSystem::stat(path);
    return entry && entry->isRegular;
}

// A file name split before its last dot: "X.con" is "X" and ".con".
std::pair<QString, QString> stemAndEnding(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? std::pair { fileName.left(dot), fileName.mid(dot) } : std::pair { fileName, QString() };
}

// The name itself when it is free in the folder, else "<name> (n).con" for
// the first n from 2 that is.
QString freeName(const QString& folder, const QString& fileName)
{
    return FileExists(WinPath::join(folder, fileName)) ? numberedName(folder, fileName) : fileName;
}

// Moves the set-aside copy of the consist out of its name into the earlier
// copies. One that is kept there already, byte for byte, is only deleted,
// so that a consist copied in again and again by route loads is kept once
// however often it alternates with another version. Only names that begin
// and end as the consist's are compared.
bool keepEarlierCopy(const QString& simulator, const QString& setAsideCopy, const QString& fileName)
{
    if (!isOrdinaryFile(setAsideCopy))
        return false;
    const QString earlier = Simulator::earlierConsistCopiesFolder(simulator);
    if (!FileExists(earlier) && !FileSystem::makeFolder(earlier))
        return false;
    const auto [stem, ending] = stemAndEnding(fileName);
    for (const QString& name : OrdinaryFiles::find(WinPath::join(earlier, stem + u'*' + ending))) {
        if (sameBytes(setAsideCopy, WinPath::join(earlier, name)))
            return deleteFile(setAsideCopy);
    }
    return FileSystem::rename(setAsideCopy, WinPath::join(earlier, freeName(earlier, fileName)));
}

// The names of the ordinary files set aside: no folder, link, pipe or device
// is ever moved back among the consists.
QStringList setAsideConsists(const QString& setAside)
{
    QStringList names;
    for (const FileSystem::Entry& entry : FileSystem::search(WinPath::join(setAside, ConsistPattern))) {
        if (entry.isRegular && !entry.hidden)
            names.append(entry.name);
    }
    return names;
}

} // namespace

bool parkConsist(const QString& simulator, const QString& fileName)
{
    const auto consist = WinPath::safeJoin(Simulator::consistsFolder(simulator), fileName);
    const auto target = WinPath::safeJoin(Simulator::setAsideConsistsFolder(simulator), fileName);
    if (!consist || !target)
        return false;
    if (FileExists(*target)) {
        if (sameBytes(*consist, *target))
            return deleteFile(*consist);
        if (!keepEarlierCopy(simulator, *target, fileName))
            return false;
    }
    // One rename within the consists folder: a consist is in one of the two
    // folders at any moment, and no copy has to reach the disk before the
    // original may go.
    return FileSystem::rename(*consist, *target);
}

int restoreFreeNames(const QString& simulator)
{
    const QString consists = Simulator::consistsFolder(simulator);
    const QString setAside = Simulator::setAsideConsistsFolder(simulator);
    // What a killed copy left is no consist: the search below passes over
    // hidden names, so one that stays costs nothing but its space.
    static_cast<void>(FileSystem::removeTemporaryFiles(consists, false));
    static_cast<void>(FileSystem::removeTemporaryFiles(setAside, false));

    int notMoved = 0;
    for (const QString& name : setAsideConsists(setAside)) {
        const auto parked = WinPath::safeJoin(setAside, name);
        const auto target = WinPath::safeJoin(consists, name);
        if (!parked || !target || FileExists(*target))
            continue;
        if (!FileSystem::rename(*parked, *target))
            ++notMoved;
    }
    return notMoved;
}

} // namespace ConsistParking
