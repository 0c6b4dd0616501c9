#include "core/manager/SetAsideZip.h"

#include "core/app/ProgramFolder.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/Globals.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/manager/RouteKey.h"
#include "core/manager/RouteReport.h"

#include <QFile>

namespace {

struct Destination {
    const char* folder; // under the program folder
    const QString& section;
    const QString& prefix;
};

Destination destinationOf(SetAsideReason reason)
{
    if (reason == SetAsideReason::Damaged)
        return { "\\original_zips\\bad_zip_files", RouteReport::BadZips, RouteReport::Bad };
    if (reason == SetAsideReason::PatchOrOther)
        return { "\\original_zips\\Not_Installed", RouteReport::PatchOrOther, RouteReport::Misc };
    return { "\\original_zips\\Not_Installed", RouteReport::ManualInstall, RouteReport::Exe };
}

void deleteFile(const QString& path)
{
    if (!FileExists(path))
        return;
    SetAttributes(path, FileAttribute::Archive);
    FileSystem::removeFile(path);
}

void recordSetAside(ImportRun& run, const QString& key, const Destination& destination)
{
    run.badFiles.append(key);
    Globals::ZipsSetAside = true;
    RouteReport::setAside(Globals::RouteReportIni, destination.section, destination.prefix, key);
}

QString downloadsFolder()
{
    return ProgramFolder::file(QStringLiteral("\\downloaded_routes"));
}

} // namespace

void SetAsideZip(ImportRun& run, const QString& key, SetAsideReason reason)
{
    const Destination destination = destinationOf(reason);
    const QString download = RouteKey::zipIn(downloadsFolder(), key);
    const QString kept = RouteKey::zipIn(ProgramFolder::file(QLatin1String(destination.folder)), key);
    if (FileExists(kept))
        SetAttributes(kept, FileAttribute::Archive);
    if (FileSystem::copyFile(download, kept, true))
        deleteFile(download);
    deleteFile(RouteKey::zipIn(ProgramFolder::file(QStringLiteral("\\original_zips\\Installed")), key));
    recordSetAside(run, key, destination);
}

void RefuseDownload(ImportRun& run, const QString& fileName)
{
    const Destination destination = destinationOf(SetAsideReason::Damaged);
    const QString standIn = RouteKey::plainStandIn(RouteKey::ofFileName(fileName));
    const QString kept = RouteKey::zipIn(ProgramFolder::file(QLatin1String(destination.folder)), standIn);
    deleteFile(kept);
    // The name may hold a "\", which every Windows path string splits into
    // two names, so the download is moved by its native path.
    const QString source = WinPath::toNative(downloadsFolder()) + u'/' + fileName;
    const QString target = WinPath::toNative(kept);
    if (target.isEmpty() || !QFile::rename(source, target))
        return;
    WinPath::noteRemoved(source);
    WinPath::noteCreated(target);
    recordSetAside(run, standIn, destination);
}
