#include "core/app/LeftTemporaries.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/Settings.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/FileSystem.h"

namespace LeftTemporaries {

int removeAll()
{
    int stayed = FileSystem::removeTemporaryFiles(ProgramFolder::path(), true);
    const QString simulatorFolder = Settings::trainSimPath(LibraryIndex::NoData);
    if (!SimulatorFolder::isUsable(simulatorFolder) || !FileSystem::isFolder(simulatorFolder))
        return stayed;
    stayed += FileSystem::removeTemporaryFiles(LoadSlot::folder(simulatorFolder), true);
    stayed += FileSystem::removeTemporaryFiles(LoadSlot::savesFolder(simulatorFolder), true);
    stayed += FileSystem::removeTemporaryFiles(Simulator::consistsFolder(simulatorFolder), false);
    return stayed;
}

} // namespace LeftTemporaries
