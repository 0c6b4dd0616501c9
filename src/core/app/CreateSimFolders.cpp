#include "core/app/CreateSimFolders.h"

#include "core/app/SimulatorFolder.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"

namespace {

// Parents before children; "\Textures" and "\TEXTURES" are one folder.
const QStringList& extrasFolders()
{
    static const QStringList folders {
        QString(),
        QStringLiteral("\\EnvFiles"),
        QStringLiteral("\\EnvFiles\\Textures"),
        QStringLiteral("\\Sound"),
        QStringLiteral("\\Shapes"),
        QStringLiteral("\\TerrTex"),
        QStringLiteral("\\TerrTex\\Snow"),
        QStringLiteral("\\Textures"),
        QStringLiteral("\\TEXTURES\\AUTUMN"),
        QStringLiteral("\\TEXTURES\\AUTUMNSNOW"),
        QStringLiteral("\\TEXTURES\\NIGHT"),
        QStringLiteral("\\TEXTURES\\SNOW"),
        QStringLiteral("\\TEXTURES\\SPRING"),
        QStringLiteral("\\TEXTURES\\SPRINGSNOW"),
        QStringLiteral("\\TEXTURES\\WINTER"),
        QStringLiteral("\\TEXTURES\\WINTERSNOW"),
        QStringLiteral("\\Extras"),
        QStringLiteral("\\swe_objects_1"),
        QStringLiteral("\\swe_objects_1\\Extras"),
        QStringLiteral("\\swe_objects_1\\Shapes"),
        QStringLiteral("\\swe_objects_1\\Textures"),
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

const QStringList& stockRouteFolders()
{
    static const QStringList folders {
        QStringLiteral("\\Routes\\Europe1"),
        QStringLiteral("\\Routes\\Europe2"),
        QStringLiteral("\\Routes\\Japan1"),
        QStringLiteral("\\Routes\\Japan2"),
        QStringLiteral("\\Routes\\USA1"),
        QStringLiteral("\\Routes\\USA2"),
    };
    return folders;
}

SimFoldersResult CreateSimFolders(const QString& simulatorFolder)
{
    if (!SimulatorFolder::isUsable(simulatorFolder))
        return SimFoldersResult::SimulatorFolderUnusable;
    for (const QString& route : stockRouteFolders()) {
        if (!FileExists(simulatorFolder + route))
            return SimFoldersResult::StockRouteMissing;
    }
    createWhenMissing(simulatorFolder + QStringLiteral("\\Saves"));
    createWhenMissing(simulatorFolder + QStringLiteral("\\Saves\\Sorvn-route"));

    // An existing extras root is trusted as it is, even when partly deleted.
    const QString extras = simulatorFolder + QStringLiteral("\\Sorvane_Extras");
    if (FileExists(extras))
        return SimFoldersResult::Ok;
    for (const QString& folder : extrasFolders())
        createWhenMissing(extras + folder);
    return SimFoldersResult::Ok;
}
