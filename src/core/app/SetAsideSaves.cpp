#include "core/app/SetAsideSaves.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/WinPath.h"

namespace SetAsideSaves {

bool settle(const QString& simulatorFolder, const QString& loadedKey)
{
    const QString saves = LoadSlot::savesFolder(simulatorFolder);
    const QString returned = LoadSlot::returnedSavesFolder(simulatorFolder);
    if (!FileSystem::isFolder(returned))
        return true;
    bool recovered = true;
    if (loadedKey != LibraryIndex::NoData) {
        recovered = FileSystem::exists(saves) || FileSystem::makeFolder(saves);
        for (const QString& name : OrdinaryFiles::find(WinPath::join(returned, QStringLiteral("*.*")))) {
            const QString kept = WinPath::join(saves, name);
            recovered = recovered
                && (FileSystem::exists(kept) || FileSystem::rename(WinPath::join(returned, name), kept));
        }
    }
    // DelTree's -1 is a folder that is not there: nothing left to delete.
    return recovered && DelTree(returned) <= 0;
}

} // namespace SetAsideSaves
