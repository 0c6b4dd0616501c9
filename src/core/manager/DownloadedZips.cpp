#include "core/manager/DownloadedZips.h"

#include "core/app/ProgramFolder.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/WinPath.h"
#include "core/manager/RouteKey.h"
#include "core/manager/SetAsideZip.h"

QStringList DownloadedZips(ImportRun& run)
{
    const QString pattern
        = WinPath::join(ProgramFolder::file(QStringLiteral("\\downloaded_routes")), QStringLiteral("*.zip"));
    QStringList keys;
    // Hidden downloads are left alone, as every other listing of the folder does.
    for (const QString& name : ordinaryFiles(pattern)) {
        const QString key = RouteKey::ofFileName(name);
        if (RouteKey::isPlain(key))
            keys.append(key);
        else
            RefuseDownload(run, name);
    }
    return keys;
}
