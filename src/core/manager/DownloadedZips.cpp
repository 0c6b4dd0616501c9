#include "core/manager/DownloadedZips.h"

#include "core/app/ProgramFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"
#include "core/manager/RouteKey.h"
#include "core/manager/SetAsideZip.h"

QStringList DownloadedZips(ImportRun& run)
{
    const QString pattern
        = WinPath::join(ProgramFolder::file(QStringLiteral("\\downloaded_routes")), QStringLiteral("*.zip"));
    QStringList keys;
    for (const FileSystem::Entry& found : FileSystem::search(pattern)) {
        if (found.isFolder || found.isSymLink)
            continue;
        const QString key = RouteKey::ofFileName(found.name);
        if (RouteKey::isPlain(key))
            keys.append(key);
        else
            RefuseDownload(run, found.name);
    }
    return keys;
}
