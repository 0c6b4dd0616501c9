/*
 * Deletes files with temporary names from the load slot and its saves folder, walking both trees
 * with one FolderWalker and counting the files whose removal failed.
 */
#include "core/loader/LoadSlot.h"

#include "core/common/FileSystem.h"
#include "core/common/FolderWalker.h"
#include "core/common/WinPath.h"

namespace LoadSlot {

int removeTemporaries(const QString& simulatorFolder)
{
    int stayed = 0;
    const FolderWalker walker([&stayed](const QString& path) {
        if (FileSystem::isTemporaryName(WinPath::fileName(path)) && !FileSystem::removeFile(path))
            ++stayed;
    });
    for (const QString& folder : { LoadSlot::folder(simulatorFolder), savesFolder(simulatorFolder) })
        walker.walk(folder + QStringLiteral("\\*.*"));
    // Zero means every temporary file found was deleted.
    return stayed;
}

} // namespace LoadSlot
