#include "core/manager/AddRoutesPrePass.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/ProgramState.h"
#include "core/common/ProgressSink.h"
#include "core/common/SetAttributes.h"
#include "core/common/TextEncoding.h"
#include "core/common/WinPath.h"
#include "core/manager/DownloadedZips.h"
#include "core/manager/InstallerZipRebuild.h"
#include "core/manager/MadeZips.h"
#include "core/manager/RouteReport.h"
#include "core/manager/SetAsideZip.h"

namespace AddRoutesPrePass {

namespace {

// The lines of the shipped list, each used exactly as written.
QStringList listedZips()
{
    const auto bytes
        = FileSystem::readFile(WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("files.hvl")));
    if (!bytes || bytes->isEmpty())
        return {};
    QStringList lines = TextEncoding::decode(*bytes).split(u'\n');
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
void setAsideListedZips(ProgressSink& progress, IniDocument& report)
{
    const QString downloads = ProgramFolder::downloadsFolder();
    const QString notInstalled = ProgramFolder::notInstalledZipsFolder();
    int value = 0;
    for (const QString& line : listedZips()) {
        const auto download = WinPath::safeJoin(downloads, line);
        if (FileSystem::hasWildcards(line) || line.contains(u'\\') || line.contains(u'/') || !download
            || !FileSystem::isFile(*download))
            continue;
        value += 10;
        if (value > 80)
            value = 10;
        progress.setValue(value);
        const qsizetype dot = line.lastIndexOf(u'.');
        const qsizetype cut = dot < 0 ? line.size() : dot;
        if (!SetAside::moveInto(*download, notInstalled, line.left(cut), line.mid(cut)))
            continue;
        report.setValue(RouteReport::PatchOrOther, RouteReport::Misc + line, QString());
        ProgramState::current().ZipsSetAside = true;
    }
}

// The record of the run starts afresh, with the zips set aside here.
IniDocument startRecord(ProgressSink& progress)
{
    IniDocument report = RouteReport::fresh();
    setAsideListedZips(progress, report);
    return report;
}

// The record replaces the last one. One that cannot be saved is handed to
// the import pass, which adds to it instead of the last run's record.
void saveRecord(const IniDocument& report)
{
    ProgramState& state = ProgramState::current();
    if (FileSystem::exists(state.RouteReportIni))
        static_cast<void>(SetAttributes(state.RouteReportIni, FileAttribute::Archive));
    // A record, not an index: unsynced, as at the run's end.
    state.UnsavedRouteReport = report.saveRecordTo(state.RouteReportIni) ? QByteArray() : report.toBytes();
}

} // namespace

void run(ProgressSink& progress)
{
    ProgramState::current().RouteReportIni = RouteReport::file();
    // What a run cut short made goes before anything is made again; the
    // import pass tries again and says so when it cannot.
    MadeZips::recover();
    const IniDocument report = startRecord(progress);
    DownloadedZips::settleKeys();
    ProgramState::current().UnconvertedZips = InstallerZipRebuild::rebuildAll(progress);
    // Saved last, while libzip opens the download the rebuild listed last:
    // the import pass is the first to read it.
    saveRecord(report);
}

} // namespace AddRoutesPrePass
