/*
 * Creates a route's custom folder with its fixed list of sub-folders. createWhenMissing only
 * builds a folder that is absent, while complete also fills in the sub-folders an existing folder
 * lacks. Both build an absent folder the same way, from the same list.
 */
#include "core/app/RouteCustomFolder.h"

#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

namespace RouteCustomFolder {

const QStringList& subfolders()
{
    // Each parent comes before its children, ENVFILES before ENVFILES\TEXTURES, which creating one
    // level at a time needs.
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

bool complete(const QString& folder)
{
    // A missing folder is built whole, exactly as createWhenMissing builds it.
    if (!FileSystem::exists(folder))
        return FileSystem::makeNewFolderTree(folder, subfolders());
    bool made = true;
    // The list order makes TEXTURES exist before TEXTURES\AUTUMN is tried.
    for (const QString& subfolder : subfolders()) {
        const QString path = WinPath::join(folder, subfolder);
        if (!FileSystem::isFolder(path))
            made = FileSystem::makeFolder(path) && made;
    }
    return made;
}

} // namespace RouteCustomFolder
