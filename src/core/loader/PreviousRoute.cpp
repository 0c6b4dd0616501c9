/*
 * Hands the previous route's saved games and activities back to the library and clears them out of
 * the load slot. activityFolders pairs the slot's four activity folders with library folders.
 * filesNotHandedBack and notHandedBackNote find and word what a hand-back passes over: entries no
 * path can name, and files that are not regular. unkeptByClean warns of those entries before a
 * Clean. recordHandedBack sets the slot's saves aside, clears the index's loaded route and only
 * then deletes the set-aside copy. emptySlotActivityFolders empties the four folders and remakes
 * them.
 */
#include "core/loader/PreviousRoute.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/LoadedInIndex.h"
#include "core/app/SetAsideSaves.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/EntryPath.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

using PreviousRoute::activityFolders;
using PreviousRoute::HandedFolder;
using PreviousRoute::NotHandedBack;

// An entry a hand-back passes over, as the finish names it.
NamedFiles::File unnamedEntry(const QString& folder, const FileSystem::Entry& entry)
{
    // No path can be built for such an entry, so it is quoted by its raw name, with its folder in
    // display form.
    return { folder, QStringLiteral("\"%1\" in %2").arg(entry.name, WinPath::forDisplay(folder)) };
}

// Collects what a folder holds that no hand-back takes, and that of its
// sub-folders with them.
void collectNotHandedBack(const QString& folder, bool withSubfolders, NotHandedBack& found)
{
    // Entries entryPath cannot name go to unnamed. Real folders are descended only when
    // withSubfolders is set. Anything that is neither a folder, a link nor a regular file goes to
    // unordinary. Links and regular files are passed over.
    for (const FileSystem::Entry& entry : FileSystem::search(WinPath::join(folder, AllFiles))) {
        // Skipping the dot entries keeps the walk from descending into the folder itself or its
        // parent.
        if (entry.name == u"." || entry.name == u"..")
            continue;
        const std::optional<QString> path = entryPath(folder, entry);
        if (!path)
            found.unnamed.append(unnamedEntry(folder, entry));
        else if (entry.isFolder && !entry.isSymLink && withSubfolders)
            collectNotHandedBack(*path, true, found);
        else if (!entry.isFolder && !entry.isSymLink && !entry.isRegular)
            found.unordinary.append(*path);
    }
}

// The unnamed entries' note, in words that fit one or many.
QString unnamedNote(const QList<NamedFiles::File>& unnamed)
{
    const QString why = QStringLiteral(
        "no file there can be named as %1 (with a \"\\\", a drive's \":\", a control character or bytes "
        "that are not UTF-8 text)");
    // The wording follows the count: one entry reads "was … It stays", more read "were … They
    // stay". The reason's %1 is filled with "it is" or "they are" to match.
    return unnamed.size() == 1
        ? QStringLiteral("%1 was not handed back to the library: %2. It stays where it is.")
              .arg(NamedFiles::list(unnamed), why.arg(QStringLiteral("it is")))
        : QStringLiteral("%1 were not handed back to the library: %2. They stay where they are.")
              .arg(NamedFiles::list(unnamed), why.arg(QStringLiteral("they are")));
}

// Empties a slot folder of what the hand-back took: what no library file
// can be named as stays, and so does the folder then. Where it stopped;
// none when done.
std::optional<QString> emptyOfHandedBack(const QString& folder)
{
    const std::optional<QList<FileSystem::Entry>> entries
        = FileSystem::trySearch(WinPath::join(folder, QStringLiteral("*")));
    // A folder that cannot be listed is reported as the place where the emptying stopped.
    if (!entries)
        return folder;
    // When every entry can be named, the whole tree goes in one deletion. Otherwise entries are
    // removed one at a time, so the unnamed ones, and the folder holding them, remain.
    const bool keepsSome
        = std::any_of(entries->cbegin(), entries->cend(), [&](const FileSystem::Entry& entry) {
              return entry.name != u"." && entry.name != u".." && !entryPath(folder, entry);
          });
    if (!keepsSome)
        return deleteTree(folder) ? std::nullopt : std::optional(folder);
    for (const FileSystem::Entry& entry : *entries) {
        const std::optional<QString> path = entryPath(folder, entry);
        if (!path)
            continue;
        // A link is removed as a file whatever it points at, a real folder as a whole tree, and
        // any other entry by forceRemove.
        const bool removed = entry.isSymLink ? FileSystem::removeFile(*path)
            : entry.isFolder                 ? deleteTree(*path)
                                             : FileSystem::forceRemove(*path);
        // The first failure ends the loop and returns its path, leaving later entries in place.
        if (!removed)
            return *path;
    }
    return std::nullopt;
}

} // namespace

namespace PreviousRoute {

const std::array<HandedFolder, 4>& activityFolders()
{
    // The function-local static is built once, on the first call, and every caller shares the same
    // four pairs of slot folder name and library folder.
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
    // A false answer from settle becomes a failed step with this reason, and no other state is
    // moved here.
    if (!SetAsideSaves::settle(simulatorFolder, loadedKey))
        return StepResult::failed(
            QStringLiteral("The saved games set aside by an interrupted load could not be put back."));
    return StepResult::done();
}

NotHandedBack filesNotHandedBack(const QString& simulatorFolder)
{
    NotHandedBack found;
    // The saves folder is searched through all its sub-folders, the activity folders only at their
    // top level.
    collectNotHandedBack(LoadSlot::savesFolder(simulatorFolder), true, found);
    for (const HandedFolder& folder : activityFolders())
        collectNotHandedBack(slotFolderOf(simulatorFolder, folder), false, found);
    return found;
}

QString notHandedBackNote(const NotHandedBack& files)
{
    QStringList notes;
    if (!files.unordinary.isEmpty()) {
        QStringList shown;
        for (const QString& file : files.unordinary)
            shown.append(WinPath::forDisplay(file));
        // One file gets a singular sentence; several are joined by commas in a plural one.
        notes.append(files.unordinary.size() == 1
                ? QStringLiteral("%1 is no ordinary file and was not handed back to the library.")
                      .arg(shown.first())
                : QStringLiteral("%1 are no ordinary files and were not handed back to the library.")
                      .arg(shown.join(QStringLiteral(", "))));
    }
    if (!files.unnamed.isEmpty())
        notes.append(unnamedNote(files.unnamed));
    // The two notes are joined by a blank; with neither, the result is empty.
    return notes.join(u' ');
}

QString unkeptByClean(const QString& simulatorFolder)
{
    QList<NamedFiles::File> unnamed;
    for (const HandedFolder& folder : activityFolders()) {
        const QString slotFolder = slotFolderOf(simulatorFolder, folder);
        // Only the activity folders are checked here; the saves folder is not.
        for (const FileSystem::Entry& entry : FileSystem::search(WinPath::join(slotFolder, AllFiles))) {
            if (entry.name != u"." && entry.name != u".." && !entryPath(slotFolder, entry))
                unnamed.append(unnamedEntry(slotFolder, entry));
        }
    }
    // An empty answer means every entry in the activity folders can be named.
    if (unnamed.isEmpty())
        return {};
    return QStringLiteral(
        "The library cannot name %1 and the Clean would delete %2 with the load slot: rename "
        "or move %2, then Clean again.")
        .arg(NamedFiles::list(unnamed), unnamed.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

StateReconcile::Handed handBack(const QString& simulatorFolder, const QString& routeKey)
{
    // The lent state recorded in the slot goes to StateReconcile; mergeBack below passes none for
    // the same route and folder.
    return StateReconcile::handBack(simulatorFolder, routeKey, LentState::read(simulatorFolder));
}

StateReconcile::Handed mergeBack(const QString& simulatorFolder, const QString& routeKey)
{
    return StateReconcile::handBack(simulatorFolder, routeKey, std::nullopt);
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
    // A slot without a saves folder has nothing to set aside, and the step goes on.
    if (FileSystem::exists(saves) && !FileSystem::rename(saves, returned))
        return unremoved(saves);
    // A failed index write renames the saves folder back, so the slot is left as it was, and the
    // write failure is what the step reports.
    if (!LoadedInIndex::write(LibraryIndex::NoData)) {
        static_cast<void>(FileSystem::rename(returned, saves)); // else the library's copy serves
        return StepResult::failed(QStringLiteral("The library index could not be written."));
    }
    // putBack answers with the path where it stopped, so any answer fails the step and names that
    // path.
    if (const std::optional<QString> stopped = SetAsideSaves::putBack(simulatorFolder, false))
        return unremoved(*stopped);
    // The set-aside copy is deleted only once the index names no route. A failed deletion is
    // reported with the set-aside folder's path.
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
    // The four folders are emptied in table order, and the first one that stops ends the step with
    // the path where it stopped.
    for (const HandedFolder& folder : activityFolders()) {
        if (const std::optional<QString> stopped
            = emptyOfHandedBack(WinPath::join(slot, folder.slotName.toLower())))
            return unemptied(*stopped);
    }
    // A folder that keeps a file keeps its name too.
    for (const HandedFolder& folder : activityFolders()) {
        // The folders are emptied under lower-case names and remade under upper-case ones. Windows
        // paths are case-blind, so both name the same folder.
        if (const QString made = WinPath::join(slot, folder.slotName.toUpper()); !FileSystem::makePath(made))
            return unemptied(made);
    }
    return StepResult::done();
}

} // namespace PreviousRoute
