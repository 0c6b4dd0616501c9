/*
 * Each of the four removals runs whatever the others return, and their counts are added into the
 * one total the caller receives.
 */
#include "core/loader/InterruptedPass.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"

namespace InterruptedPass {

int removeTemporaries(const QString& simulatorFolder)
{
    return FileSystem::removeTemporaryFiles(LoadSlot::folder(simulatorFolder), true)
        + FileSystem::removeTemporaryFiles(LoadSlot::savesFolder(simulatorFolder), true)
        + FileSystem::removeTemporaryFiles(ProgramFolder::settingsFolder(), false)
        + FileSystem::removeTemporaryFiles(Simulator::consistsFolder(simulatorFolder), false);
}

} // namespace InterruptedPass
