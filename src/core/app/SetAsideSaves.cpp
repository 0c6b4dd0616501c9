#include "core/app/SetAsideSaves.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

namespace SetAsideSaves {

std::optional<QString> putBack(const QString& simulatorFolder, bool filesToo)
{
    const QString saves = LoadSlot::savesFolder(simulatorFolder);
    const QString returned = LoadSlot::returnedSavesFolder(simulatorFolder);
    const std::optional<QList<FileSystem::Entry>> entries
        = FileSystem::trySearch(WinPath::join(returned, QStringLiteral("*")));
    if (!entries)
        return returned;
    for (const FileSystem::Entry& entry : *entries) {
        if (entry.name == u"." || entry.name == u"..")
            continue;
        const bool usersOwn = entry.isFolder || entry.isSymLink;
        const QString kept = WinPath::join(saves, entry.name);
        if (!usersOwn && (!filesToo || FileSystem::exists(kept)))
            continue;
        if (!FileSystem::makeFolder(saves))
            return saves;
        if (const QString from = WinPath::join(returned, entry.name); !FileSystem::rename(from, kept))
            return from;
    }
    return std::nullopt;
}

bool settle(const QString& simulatorFolder, const QString& loadedKey)
{
    const QString returned = LoadSlot::returnedSavesFolder(simulatorFolder);
    if (!FileSystem::isFolder(returned))
        return true;
    // DelTree's -1 is a folder that is not there: nothing left to delete.
    return !putBack(simulatorFolder, loadedKey != LibraryIndex::NoData) && DelTree(returned) <= 0;
}

} // namespace SetAsideSaves
