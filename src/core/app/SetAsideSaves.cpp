/*
 * Moves what was set aside of the load slot's saves folder back into place, then deletes the
 * set-aside folder. putBackFrom walks it depth-first and stops at the first entry it cannot list
 * or move; settle deletes the tree only after a walk that finished.
 */
#include "core/app/SetAsideSaves.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/DelTree.h"
#include "core/common/EntryPath.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

namespace {

// Puts back what one set-aside folder holds into its place in the saves
// folder; none when done, else where it stopped.
std::optional<QString> putBackFrom(const QString& returned, const QString& saves, bool filesToo)
{
    const std::optional<QList<FileSystem::Entry>> entries
        = FileSystem::trySearch(WinPath::join(returned, QStringLiteral("*")));
    if (!entries)
        return returned;
    for (const FileSystem::Entry& entry : *entries) {
        if (entry.name == u"." || entry.name == u"..")
            continue;
        const std::optional<QString> from = entryPath(returned, entry);
        const QString kept = WinPath::join(saves, entry.name);
        // Real subfolders recurse into the saves subfolder of the same name; a stop deep down is
        // passed up to the caller unchanged.
        if (from && entry.isFolder && !entry.isSymLink) {
            if (const std::optional<QString> stopped = putBackFrom(*from, kept, filesToo))
                return stopped;
            continue;
        }
        const bool usersOwn = !from || entry.isSymLink;
        // Files that a library name can take move only when filesToo holds and the slot has no
        // entry of that name; the skipped ones are left for settle's deleteTree.
        if (!usersOwn && (!filesToo || FileSystem::exists(kept)))
            continue;
        if (!FileSystem::makePath(saves))
            return saves;
        if (!FileSystem::renameEntry(returned, entry, saves))
            return from.value_or(returned);
    }
    return std::nullopt;
}

} // namespace

namespace SetAsideSaves {

std::optional<QString> putBack(const QString& simulatorFolder, bool filesToo)
{
    return putBackFrom(
        LoadSlot::returnedSavesFolder(simulatorFolder), LoadSlot::savesFolder(simulatorFolder), filesToo);
}

bool settle(const QString& simulatorFolder, const QString& loadedKey)
{
    const QString returned = LoadSlot::returnedSavesFolder(simulatorFolder);
    if (!FileSystem::isFolder(returned))
        return true;
    // Files come back only while a route is loaded; deleteTree runs only after putBack has
    // finished, so a stop keeps the set-aside folder.
    return !putBack(simulatorFolder, loadedKey != LibraryIndex::NoData) && deleteTree(returned);
}

} // namespace SetAsideSaves
