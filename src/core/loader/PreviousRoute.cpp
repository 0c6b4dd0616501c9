#include "core/loader/PreviousRoute.h"

#include "core/app/HandBackRemnants.h"
#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/LoadedInIndex.h"
#include "core/app/SetAsideSaves.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/NumberedName.h"
#include "core/common/SameBytes.h"
#include "core/common/WinPath.h"

#include <array>
#include <optional>

namespace {

using PreviousRoute::activityFolders;
using PreviousRoute::HandedFolder;

// Every file of a slot folder goes back, the saves folder's too: a note the
// user keeps beside a saved game is theirs as much as the game.
const QString AllFiles = QStringLiteral("*.*");

// DelTree's -1 is a folder that is not there: nothing left to delete.
bool deleteTree(const QString& folder)
{
    return DelTree(folder) <= 0;
}

// Where a hand-back of one folder stopped, for the message that names it;
// none when it did its work.
using StoppedAt = std::optional<QString>;
const StoppedAt Done = std::nullopt;

// The slot holds no game or activity under these names that could take the
// place of the library's (a pipe, a socket or a device, passed over): the
// library's files of those names go into the copy that replaces its folder.
StoppedAt keepLibraryFiles(const QString& libraryFolder, const QString& staging, const QStringList& names)
{
    bool kept = false;
    for (const QString& name : names) {
        const QString own = WinPath::join(libraryFolder, name);
        if (!FileSystem::isFile(own))
            continue;
        if (!FileSystem::copyFileFlushed(own, WinPath::join(staging, name), false))
            return own;
        kept = true;
    }
    return !kept || FileSystem::syncFolder(staging) ? Done : StoppedAt(staging);
}

// A library folder that is not there yet is made only for a file it gains,
// and is built under a temporary name, then renamed into place whole: a kill
// never leaves an empty folder that a later pass would take for the route's
// (what it leaves goes with the next start), and a merge with nothing to add
// makes none.
StoppedAt addAsNewFolder(
    const QString& slotFolder, const QList<FileSystem::Entry>& entries, const QString& libraryFolder)
{
    const QString parent = WinPath::parentOf(libraryFolder);
    std::optional<QString> building;
    for (const FileSystem::Entry& entry : entries) {
        // A pipe, a socket or a device holds nothing to add.
        if (!entry.isRegular)
            continue;
        if (!building && FileSystem::makePath(parent))
            building = FileSystem::makeTemporaryFolder(parent);
        if (!building)
            return libraryFolder;
        const QString from = WinPath::join(slotFolder, entry.name);
        if (!FileSystem::copyFileFlushed(from, WinPath::join(*building, entry.name), false)) {
            static_cast<void>(DelTree(*building)); // else the next start removes it
            return from;
        }
    }
    if (!building)
        return Done;
    if (!FileSystem::syncFolder(*building) || !FileSystem::rename(*building, libraryFolder)) {
        static_cast<void>(DelTree(*building)); // else the next start removes it
        return libraryFolder;
    }
    return FileSystem::syncFolder(parent) ? Done : StoppedAt(parent);
}

// The library folder becomes a copy of the slot folder's top level. The copy
// is made complete beside it first, then the two are swapped by renames, so
// that a failure or a kill anywhere leaves the library's own folder or the
// complete copy in its place, and the slot untouched. The copy is on the disk,
// under the library folder's name, before it answers true: the slot's
// originals are deleted next, and a crash must not leave only an empty copy.
StoppedAt replaceWithSlotCopy(const QString& slotFolder, const QString& libraryFolder, const QString& pattern)
{
    if (!FileSystem::isFolder(slotFolder))
        return Done;
    const QString staging = libraryFolder + HandBackRemnants::Returning;
    const QString replaced = libraryFolder + HandBackRemnants::Replaced;
    if (!deleteTree(staging) || !FileSystem::makePath(staging))
        return staging;
    if (!deleteTree(replaced))
        return replaced;
    const CopyAllFilesResult copied = CopyAllFilesDurably(slotFolder, staging, pattern);
    StoppedAt stopped = copied.failed > 0 ? StoppedAt(copied.firstFailed) : Done;
    if (!stopped)
        stopped = keepLibraryFiles(libraryFolder, staging, copied.passedOver);
    if (stopped) {
        static_cast<void>(DelTree(staging)); // a copy left over is cleared on the next try
        return stopped;
    }
    if (FileSystem::exists(libraryFolder) && !FileSystem::rename(libraryFolder, replaced))
        return libraryFolder;
    if (!FileSystem::rename(staging, libraryFolder)) {
        static_cast<void>(FileSystem::rename(replaced, libraryFolder));
        return libraryFolder;
    }
    // A flush that fails leaves the copy in place; the slot stays as it is.
    const QString parent = WinPath::parentOf(libraryFolder);
    if (!FileSystem::syncFolder(parent))
        return parent;
    return deleteTree(replaced) ? Done : StoppedAt(replaced);
}

// The slot folder's top-level files are added to the library folder, which
// loses nothing: a file it holds under the same name with other bytes is
// kept under a numbered name beside the slot's, and one with the same bytes
// is left as it is. Run again after a cut, it adds only what is still
// missing. Every copy is on the disk before it answers that it is done: the
// slot's originals are deleted next.
StoppedAt mergeSlotFiles(const QString& slotFolder, const QString& libraryFolder, const QString& pattern)
{
    if (!FileSystem::isFolder(slotFolder))
        return Done;
    const std::optional<QList<FileSystem::Entry>> entries
        = FileSystem::trySearch(WinPath::join(slotFolder, pattern));
    if (!entries)
        return slotFolder;
    // What a merge that failed or was killed left of its copies goes first,
    // or a later load would copy it into the slot; one that stays harms
    // nothing here and goes with the next start.
    static_cast<void>(FileSystem::removeTemporaryFiles(WinPath::parentOf(libraryFolder), false));
    static_cast<void>(FileSystem::removeTemporaryFiles(libraryFolder, false));
    if (!FileSystem::exists(libraryFolder))
        return addAsNewFolder(slotFolder, *entries, libraryFolder);
    bool added = false;
    for (const FileSystem::Entry& entry : *entries) {
        // A pipe, a socket or a device holds nothing to add.
        if (!entry.isRegular)
            continue;
        const QString from = WinPath::join(slotFolder, entry.name);
        const QString to = WinPath::join(libraryFolder, entry.name);
        if (FileSystem::exists(to)) {
            if (sameBytes(from, to))
                continue;
            if (!FileSystem::rename(
                    to, WinPath::join(libraryFolder, numberedName(libraryFolder, entry.name))))
                return to;
        }
        if (!FileSystem::copyFileFlushed(from, to, false))
            return from;
        added = true;
    }
    return !added || FileSystem::syncFolder(libraryFolder) ? Done : StoppedAt(libraryFolder);
}

using HandOne
    = StoppedAt (*)(const QString& slotFolder, const QString& libraryFolder, const QString& pattern);

StepResult handEach(const QString& simulatorFolder, const QString& routeKey, HandOne hand)
{
    const auto failed = [&routeKey](const QString& what, const QString& where) {
        return StepResult::failed(
            QStringLiteral("The %1 of %2 could not be handed back to the library (stopped at %3).")
                .arg(what, routeKey, WinPath::forDisplay(where)));
    };
    if (const auto saves = Library::saves(routeKey)) {
        if (const StoppedAt stopped = hand(LoadSlot::savesFolder(simulatorFolder), *saves, AllFiles))
            return failed(QStringLiteral("saved games"), *stopped);
    }
    for (const HandedFolder& folder : activityFolders()) {
        const auto target = Library::activityFolder(folder.kind, routeKey);
        if (!target)
            continue;
        if (const StoppedAt stopped
            = hand(PreviousRoute::slotFolderOf(simulatorFolder, folder), *target, AllFiles))
            return failed(folder.kind, *stopped);
    }
    return StepResult::done();
}

} // namespace

namespace PreviousRoute {

const std::array<HandedFolder, 4>& activityFolders()
{
    static const std::array<HandedFolder, 4> folders { {
        { QStringLiteral("Activities"), Library::Activities },
        { QStringLiteral("Paths"), Library::Paths },
        { QStringLiteral("Services"), Library::Services },
        { QStringLiteral("Traffic"), Library::Traffic },
    } };
    return folders;
}

QString slotFolderOf(const QString& simulatorFolder, const HandedFolder& folder)
{
    return WinPath::join(LoadSlot::folder(simulatorFolder), folder.slotName);
}

StepResult recoverSetAsideSaves(const QString& simulatorFolder, const QString& loadedKey)
{
    if (!SetAsideSaves::settle(simulatorFolder, loadedKey))
        return StepResult::failed(
            QStringLiteral("The saved games set aside by an interrupted load could not be put back."));
    return StepResult::done();
}

QStringList filesNotHandedBack(const QString& simulatorFolder)
{
    QStringList folders { LoadSlot::savesFolder(simulatorFolder) };
    for (const HandedFolder& folder : activityFolders())
        folders.append(slotFolderOf(simulatorFolder, folder));
    QStringList files;
    for (const QString& folder : folders) {
        for (const FileSystem::Entry& entry : FileSystem::search(WinPath::join(folder, AllFiles))) {
            if (!entry.isFolder && !entry.isSymLink && !entry.isRegular)
                files.append(WinPath::join(folder, entry.name));
        }
    }
    return files;
}

QString notHandedBackNote(const QStringList& files)
{
    if (files.isEmpty())
        return {};
    QStringList shown;
    for (const QString& file : files)
        shown.append(WinPath::forDisplay(file));
    return files.size() == 1
        ? QStringLiteral("%1 is no ordinary file and was not handed back to the library.").arg(shown.first())
        : QStringLiteral("%1 are no ordinary files and were not handed back to the library.")
              .arg(shown.join(QStringLiteral(", ")));
}

StepResult handBack(const QString& simulatorFolder, const QString& routeKey)
{
    return handEach(simulatorFolder, routeKey, &replaceWithSlotCopy);
}

StepResult mergeBack(const QString& simulatorFolder, const QString& routeKey)
{
    return handEach(simulatorFolder, routeKey, &mergeSlotFiles);
}

StepResult recordHandedBack(const QString& simulatorFolder)
{
    // The slot's saves folder is set aside in one step before the index
    // changes: it never holds games that no index entry accounts for, which
    // the next route's hand-back would file under its own key.
    const QString saves = LoadSlot::savesFolder(simulatorFolder);
    const QString returned = LoadSlot::returnedSavesFolder(simulatorFolder);
    const auto unremoved = [](const QString& where) {
        return StepResult::failed(
            QStringLiteral("The saved games could not be removed from the simulator (stopped at %1).")
                .arg(WinPath::forDisplay(where)));
    };
    if (FileSystem::exists(saves) && !FileSystem::rename(saves, returned))
        return unremoved(saves);
    if (!LoadedInIndex::write(LibraryIndex::NoData)) {
        static_cast<void>(FileSystem::rename(returned, saves)); // else the library's copy serves
        return StepResult::failed(QStringLiteral("The library index could not be written."));
    }
    if (const StoppedAt stopped = SetAsideSaves::putBack(simulatorFolder, false))
        return unremoved(*stopped);
    return deleteTree(returned) ? StepResult::done() : unremoved(returned);
}

StepResult emptySlotActivityFolders(const QString& simulatorFolder)
{
    const QString slot = LoadSlot::folder(simulatorFolder);
    const auto unemptied = [](const QString& where) {
        return StepResult::failed(
            QStringLiteral("The load slot's activities could not be emptied (stopped at %1).")
                .arg(WinPath::forDisplay(where)));
    };
    for (const HandedFolder& folder : activityFolders()) {
        if (const QString emptied = WinPath::join(slot, folder.slotName.toLower()); !deleteTree(emptied))
            return unemptied(emptied);
    }
    for (const HandedFolder& folder : activityFolders()) {
        if (const QString made = WinPath::join(slot, folder.slotName.toUpper()); !FileSystem::makePath(made))
            return unemptied(made);
    }
    return StepResult::done();
}

} // namespace PreviousRoute
