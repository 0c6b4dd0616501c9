#include "core/loader/LoadPass.h"

#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolder.h"
#include "core/app/RouteCustomFolder.h"
#include "core/app/Settings.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/Globals.h"
#include "core/common/IniFile.h"
#include "core/common/ProgressSink.h"
#include "core/common/WinPath.h"
#include "core/loader/ExtractRouteArchive.h"
#include "core/loader/LoadSlot.h"
#include "core/loader/LoadSteps.h"
#include "core/loader/ReturnPreviousRoute.h"
#include "core/loader/TerrainCache.h"
#include "core/loader/UndoLists.h"

namespace {

template <typename Callback, typename... Args> void tell(const Callback& callback, Args&&... args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

LoadPass::Result stop(ProgressSink& sink, LoadPass::Outcome outcome, const QString& reason)
{
    sink.setBarColor(BarColor::Red);
    sink.setCaption(reason);
    return { outcome, reason, 0 };
}

bool libraryHolds(const QString& routeKey)
{
    const QString archive = ExtractRouteArchive::archivePath(routeKey);
    return !archive.isEmpty() && FileSystem::isFile(archive);
}

} // namespace

namespace LoadPass {

QString incompleteCaption(int failedEntries)
{
    return failedEntries == 1
        ? QStringLiteral("Finished loading route, but 1 file could not be extracted.")
        : QStringLiteral("Finished loading route, but %1 files could not be extracted.").arg(failedEntries);
}

QString closingMessage(const QString& routeName)
{
    return routeName + QStringLiteral(" is now loaded into Train Simulator.\r\n\r\n")
        + QStringLiteral(
            "Click 'Exit' to close Sorvane, and then start Train Simulator to drive the route.\r\n\r\n")
        + routeName
        + QStringLiteral(
            " will remain as a drivable route in Train Simulator until you decide to load another "
            "route with Sorvane.");
}

Result run(ProgressSink& sink, const View& view)
{
    Globals::ConsistInstalled = false;
    Globals::CustomMessagePending = false;
    sink.setMaximum(100);
    sink.setValue(0);
    tell(view.repaint);

    // The new route's archive is read before anything changes, so that a
    // missing or damaged one leaves the previous route loaded and whole.
    const QString newKey = Globals::LoadZip;
    const QString archive = ExtractRouteArchive::archivePath(newKey);
    const RouteArchiveCheck check = ExtractRouteArchive::checkArchive(archive);
    if (!check.readable)
        return stop(sink, Outcome::ArchiveUnreadable, check.failure);
    tell(view.setSizeWarning, ExtractRouteArchive::sizeWarning(int(check.entries.size())));

    tell(view.disableMainButtons);

    const QString simulatorFolder = Settings::trainSimPath(LibraryIndex::NoData);
    if (!SimulatorFolder::isUsable(simulatorFolder) || !FileSystem::isFolder(simulatorFolder))
        return stop(
            sink, Outcome::SimulatorFolderUnusable, QStringLiteral("Train Simulator folder not found."));
    const QString slot = LoadSlot::folder(simulatorFolder);
    // Handing the previous route back records that nothing is loaded, so its
    // key is read first.
    const QString previousKey = ReadINI(
        LibraryIndex::Current, LibraryIndex::Loaded, LibraryIndex::NoData, ProgramFolder::indexFile());
    const LoadSteps::Places places { simulatorFolder, slot, newKey };

    ReturnPreviousRoute(simulatorFolder, previousKey);
    EmptySlotActivityFolders(simulatorFolder);
    tell(view.repaint);
    UndoLists::deletePlacedFiles(slot);
    UndoLists::restoreBackups(slot);
    tell(view.repaint);

    if (previousKey != LibraryIndex::NoData && libraryHolds(previousKey)) {
        if (TerrainCache::willGather(places, previousKey)) {
            tell(view.showTerrainNotice, true);
            tell(view.repaint);
        }
        LoadSteps::keepTerrainOfPrevious(places, previousKey, sink);
    }
    tell(view.showTerrainNotice, false);
    tell(view.showRouteName);
    LoadSteps::clearSlotTerrain(places);
    tell(view.repaint);
    LoadSteps::restoreTerrainOfNew(places, sink);

    const RouteArchiveListing listing = ExtractRouteArchive::listForLoad(archive, slot, sink);
    if (!listing.failure.isEmpty())
        return stop(sink, Outcome::ListingFailed, listing.failure);
    tell(view.repaint);
    if (const auto custom
        = WinPath::safeJoin(ProgramFolder::file(QStringLiteral("\\routes\\custom")), newKey))
        RouteCustomFolder::createWhenMissing(*custom);
    const RouteArchiveExtraction extraction
        = ExtractRouteArchive::extractListed(archive, slot, listing, sink);
    tell(view.repaint);

    LoadSteps::copyRouteCompanions(places, sink);
    LoadSteps::runCustomScript(places, sink);

    tell(view.repaint);
    WriteINI(LibraryIndex::Current, LibraryIndex::Loaded, newKey, ProgramFolder::indexFile());
    tell(view.showClosingMessage);
    sink.setValue(100);
    if (extraction.failed > 0) {
        sink.setBarColor(IncompleteColor);
        sink.setCaption(incompleteCaption(extraction.failed));
        return { Outcome::FinishedIncomplete, {}, extraction.failed };
    }
    sink.setBarColor(BarColor::Green);
    sink.setCaption(FinishedCaption);
    return { Outcome::Finished, {}, 0 };
}

} // namespace LoadPass
