#include "core/manager/AddRoutesPrePass.h"

#include "core/app/ProgramFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/Globals.h"
#include "core/common/IniFile.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/ProgressSink.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/manager/InstallerZipRebuild.h"
#include "core/manager/RouteReport.h"

namespace AddRoutesPrePass {

namespace {

// The lines of the shipped list, each used exactly as written.
QStringList listedZips()
{
    const auto bytes = FileSystem::readFile(ProgramFolder::miscInfo() + QStringLiteral("\\files.hvl"));
    if (!bytes || bytes->isEmpty())
        return {};
    QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// A listed name is a file name, never a pattern or a path: it must name a
// file of downloaded_routes itself.
void setAsideListedZips(ProgressSink& progress)
{
    const QString downloads = ProgramFolder::file(QStringLiteral("\\downloaded_routes"));
    const QString notInstalled = ProgramFolder::file(QStringLiteral("\\original_zips\\Not_Installed"));
    int value = 0;
    for (const QString& line : listedZips()) {
        const auto download = WinPath::safeJoin(downloads, line);
        const auto kept = WinPath::safeJoin(notInstalled, line);
        if (FileSystem::hasWildcards(line) || line.contains(u'\\') || line.contains(u'/') || !download
            || !kept || !FileSystem::isFile(*download))
            continue;
        value += 10;
        if (value > 80)
            value = 10;
        progress.setValue(value);
        if (!FileSystem::copyFile(*download, *kept, true))
            continue;
        SetAttributes(*download, FileAttribute::Archive);
        FileSystem::removeFile(*download);
        WriteINI(RouteReport::PatchOrOther, RouteReport::Misc + line, QString(), Globals::RouteReportIni);
        Globals::ZipsSetAside = true;
    }
}

QStringList downloadedNames()
{
    QStringList names;
    for (const QString& file :
        ordinaryFiles(ProgramFolder::file(QStringLiteral("\\downloaded_routes\\*.zip")))) {
        // A name holding a separator would lead a path into another folder.
        if (!file.contains(u'\\'))
            names.append(file.left(file.lastIndexOf(u'.')));
    }
    return names;
}

} // namespace

void run(ProgressSink& progress)
{
    Globals::RouteReportIni = RouteReport::file();
    RouteReport::create(Globals::RouteReportIni);
    Globals::MadeZips.clear();

    setAsideListedZips(progress);

    for (const QString& name : downloadedNames()) {
        progress.setCaption(
            QStringLiteral("Checking ") + name + QStringLiteral(".zip for non-standard files..."));
        const QString made = InstallerZipRebuild::rebuild(name);
        if (!made.isEmpty())
            Globals::MadeZips.append(made);
    }
}

} // namespace AddRoutesPrePass
