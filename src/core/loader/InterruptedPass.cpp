#include "core/loader/InterruptedPass.h"

#include "core/app/ProgramFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/FolderWalker.h"
#include "core/common/WinPath.h"
#include "core/loader/LoadSlot.h"

namespace InterruptedPass {

int removeTemporaries(const QString& simulatorFolder)
{
    int stayed = 0;
    const auto remove = [&stayed](const QString& path) {
        if (FileSystem::isTemporaryName(WinPath::fileName(path)) && !FileSystem::removeFile(path))
            ++stayed;
    };
    const FolderWalker walker(remove);
    for (const QString& folder :
        { LoadSlot::folder(simulatorFolder), LoadSlot::savesFolder(simulatorFolder) })
        walker.walk(folder + QStringLiteral("\\*.*"));
    for (const FileSystem::Entry& entry :
        FileSystem::search(ProgramFolder::settingsFolder() + QStringLiteral("\\*"))) {
        if (!entry.isFolder)
            remove(WinPath::join(ProgramFolder::settingsFolder(), entry.name));
    }
    return stayed;
}

} // namespace InterruptedPass
