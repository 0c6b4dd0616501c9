/*
 * Decides whether to offer the first-run set-up, testing the passed flag before the disk checks.
 */
#include "core/app/FirstRun.h"

#include "core/app/CreateSimFolders.h"
#include "core/app/Layout.h"

namespace FirstRun {

bool setUpWanted(const QString& simulatorFolder, bool trainExeFound)
{
    return trainExeFound && !LoadSlot::isSetUp(simulatorFolder) && HasEveryStockRoute(simulatorFolder);
}

} // namespace FirstRun
