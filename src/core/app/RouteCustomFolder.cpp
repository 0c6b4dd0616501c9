#include "core/app/RouteCustomFolder.h"

#include "core/common/FileSystem.h"

namespace RouteCustomFolder {

const QStringList& subfolders()
{
    static const QStringList names {
        QStringLiteral("ENVFILES"),
        QStringLiteral("ENVFILES\\TEXTURES"),
        QStringLiteral("Extras"),
        QStringLiteral("LO_TILES"),
        QStringLiteral("SHAPES"),
        QStringLiteral("SOUND"),
        QStringLiteral("TD"),
        QStringLiteral("TILES"),
        QStringLiteral("TERRTEX"),
        QStringLiteral("TERRTEX\\SNOW"),
        QStringLiteral("TEXTURES"),
        QStringLiteral("TEXTURES\\AUTUMN"),
        QStringLiteral("TEXTURES\\AUTUMNSNOW"),
        QStringLiteral("TEXTURES\\NIGHT"),
        QStringLiteral("TEXTURES\\SNOW"),
        QStringLiteral("TEXTURES\\SPRING"),
        QStringLiteral("TEXTURES\\SPRINGSNOW"),
        QStringLiteral("TEXTURES\\WINTER"),
        QStringLiteral("TEXTURES\\WINTERSNOW"),
        QStringLiteral("TUTOR"),
        QStringLiteral("WORLD"),
    };
    return names;
}

bool createWhenMissing(const QString& folder)
{
    return FileSystem::exists(folder) || FileSystem::makeNewFolderTree(folder, subfolders());
}

} // namespace RouteCustomFolder
