#include "core/app/CreateSimFolders.h"

#include "core/app/Layout.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

namespace {

// Below the extras root, parents before children; "Textures" and "TEXTURES"
// are one folder.
const QStringList& extrasFolders()
{
    static const QStringList folders {
        QStringLiteral("EnvFiles"),
        QStringLiteral("EnvFiles\\Textures"),
        QStringLiteral("Sound"),
        QStringLiteral("Shapes"),
        QStringLiteral("TerrTex"),
        QStringLiteral("TerrTex\\Snow"),
        QStringLiteral("Textures"),
        QStringLiteral("TEXTURES\\AUTUMN"),
        QStringLiteral("TEXTURES\\AUTUMNSNOW"),
        QStringLiteral("TEXTURES\\NIGHT"),
        QStringLiteral("TEXTURES\\SNOW"),
        QStringLiteral("TEXTURES\\SPRING"),
        QStringLiteral("TEXTURES\\SPRINGSNOW"),
        QStringLiteral("TEXTURES\\WINTER"),
        QStringLiteral("TEXTURES\\WINTERSNOW"),
        QStringLiteral("Extras"),
        QStringLiteral("swe_objects_1"),
        QStringLiteral("swe_objects_1\\Extras"),
        QStringLiteral("swe_objects_1\\Shapes"),
        QStringLiteral("swe_objects_1\\Textures"),
    };
    return folders;
}

// A file of that name counts as present: nothing is created in its place. A
// folder that cannot be made shows where it is used: the load checks every
// copy into it.
void createWhenMissing(const QString& folder)
{
    if (!FileExists(folder))
        static_cast<void>(FileSystem::makeFolder(folder));
}

} // namespace

bool HasEveryStockRoute(const QString& simulatorFolder)
{
    if (!SimulatorFolder::isUsable(simulatorFolder))
        return false;
    for (const QString& route : Simulator::stockRoutes()) {
        if (!FileExists(Simulator::routeFolder(simulatorFolder, route)))
            return false;
    }
    return true;
}

SimFoldersResult CreateSimFolders(const QString& simulatorFolder)
{
    if (!SimulatorFolder::isUsable(simulatorFolder))
        return SimFoldersResult::SimulatorFolderUnusable;
    if (!HasEveryStockRoute(simulatorFolder))
        return SimFoldersResult::StockRouteMissing;
    createWhenMissing(Simulator::savesFolder(simulatorFolder));
    createWhenMissing(LoadSlot::savesFolder(simulatorFolder));

    // An existing extras root is trusted as it is, even when partly deleted.
    const QString extras = Simulator::extrasFolder(simulatorFolder);
    if (FileExists(extras))
        return SimFoldersResult::Ok;
    createWhenMissing(extras);
    for (const QString& folder : extrasFolders())
        createWhenMissing(WinPath::join(extras, folder));
    return SimFoldersResult::Ok;
}
