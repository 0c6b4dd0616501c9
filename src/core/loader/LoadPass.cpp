#include "core/loader/LoadPass.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/LoadedInIndex.h"
#include "core/app/RouteCustomFolder.h"
#include "core/app/Settings.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/ProgressSink.h"
#include "core/common/WinPath.h"
#include "core/loader/CustomScript.h"
#include "core/loader/ExtractRouteArchive.h"
#include "core/loader/InterruptedPass.h"
#include "core/loader/LoadPlaces.h"
#include "core/loader/LoadedRouteProof.h"
#include "core/loader/PreviousRoute.h"
#include "core/loader/RouteCompanions.h"
#include "core/loader/TerrainCache.h"
#include "core/loader/UndoLists.h"
#include "core/loader/UnrecordedRoute.h"

#include <cerrno>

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
    return { outcome, reason, 0, 0, {} };
}

bool libraryHolds(const QString& routeKey)
{
    const std::optional<QString> archive = Library::archive(routeKey);
    return archive && FileSystem::isFile(*archive);
}

QString files(int count)
{
    return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
}

// The undo lists are on the program's disk: a full one keeps the route's
// files out of the slot.
const QString ProgramDiskFull = QStringLiteral("Sorvane's disk is full: ");

// A load that stops at the copy of the route's state says what else went
// wrong before it: a full disk by its name, and files of the route that did
// not reach the slot by their number.
QString stateNotCopied(const RouteCompanions::StateCopy& copy, int notPlaced, bool programDiskFull)
{
    QString reason = copy.failedCopy;
    if (notPlaced > 0)
        reason = files(notPlaced) + QStringLiteral(" of the route could not be placed, and ") + reason;
    if (copy.error == ENOSPC)
        reason = QStringLiteral("The simulator's disk is full: ") + reason;
    else if (programDiskFull)
        reason = ProgramDiskFull + reason;
    reason[0] = reason[0].toUpper();
    return reason + u'.';
}

// The previous route's state goes into the library (saved games, activities
// and, while the library holds the route, its terrain) before the index
// stops naming it: a pass cut short anywhere before that hands it back again
// from the untouched slot, and after it never hands back the emptied slot.
// What the library kept goes into the note.
StepResult returnPreviousRoute(const LoadPlaces& places, const UnrecordedRoute::Kept& previous,
    const LoadPass::View& view, ProgressSink& sink, QString& note)
{
    const QString& previousKey = previous.key;
    if (previousKey == LibraryIndex::NoData)
        return StepResult::done();
    const StateReconcile::Handed handed = previous.merge
        ? PreviousRoute::mergeBack(places.simulatorFolder, previousKey)
        : PreviousRoute::handBack(places.simulatorFolder, previousKey);
    if (!handed.ok())
        return handed.step;
    note = handed.note;
    if (libraryHolds(previousKey)) {
        if (TerrainCache::willGather(places, previousKey)) {
            tell(view.showTerrainNotice, true);
            tell(view.repaint);
        }
        if (const StepResult kept = TerrainCache::keepOfPrevious(places, previousKey, sink); !kept.ok())
            return kept;
    }
    return PreviousRoute::recordHandedBack(places.simulatorFolder);
}

} // namespace

namespace LoadPass {

QString incompleteCaption(int notPlaced, int notRestored, bool programDiskFull)
{
    const QString but = QStringLiteral("Finished loading route, but ")
        + (programDiskFull && notPlaced > 0 ? ProgramDiskFull : QString());
    const QString placed = QStringLiteral("%1 could not be placed").arg(files(notPlaced));
    const QString restored
        = QStringLiteral("%1 of the previous route could not be removed or restored").arg(files(notRestored));
    if (notRestored == 0)
        return but + placed + u'.';
    if (notPlaced == 0)
        return but + restored + u'.';
    return but + placed + QStringLiteral(" and ") + restored + u'.';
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

// Whatever fails, the library, the slot, the undo lists and the index are
// left agreeing with each other: the slot is emptied only once the previous
// route's state is in the library, and the new route is recorded only once
// its own state is in the slot.
Result run(ProgressSink& sink, const View& view)
{
    ProgramState& state = ProgramState::current();
    state.ConsistInstalled = false;
    state.CustomMessagePending = false;
    sink.setMaximum(100);
    sink.setValue(0);
    tell(view.repaint);

    // The new route's archive is read before anything changes, so that a
    // missing or damaged one leaves the previous route loaded and whole.
    const QString newKey = state.LoadZip;
    const QString archive = Library::archive(newKey).value_or(QString());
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
    const QString previousKey = ReadINI(
        LibraryIndex::Current, LibraryIndex::Loaded, LibraryIndex::NoData, ProgramFolder::indexFile());
    const LoadPlaces places { simulatorFolder, slot, newKey };
    Result result;
    // What a killed load left half-written would otherwise be handed back or
    // stay in the slot for good.
    result.notRestored += InterruptedPass::removeTemporaries(simulatorFolder);
    if (const StepResult recovered = PreviousRoute::recoverSetAsideSaves(simulatorFolder, previousKey);
        !recovered.ok())
        return stop(sink, Outcome::Stopped, recovered.failure);

    // Named before a hand-back, which passes them over, or the keeping of an
    // unrecorded route's state, which may empty the slot's saves folder.
    const PreviousRoute::NotHandedBack notHandedBack = PreviousRoute::filesNotHandedBack(simulatorFolder);
    const UnrecordedRoute::Kept previous = UnrecordedRoute::keep(simulatorFolder, previousKey);
    if (!previous.step.ok())
        return stop(sink, Outcome::Stopped, previous.step.failure);
    result.unrecordedKeptIn = previous.keptIn;
    QString libraryKept;
    if (const StepResult returned = returnPreviousRoute(places, previous, view, sink, libraryKept);
        !returned.ok())
        return stop(sink, Outcome::Stopped, returned.failure);
    // Left in place, the record would name the previous route over a slot
    // that a load cut short from here on fills with the new one.
    if (!LoadedRouteProof::forget(simulatorFolder))
        return stop(sink, Outcome::Stopped,
            QStringLiteral("The load slot's record of its route, %1, could not be removed.")
                .arg(WinPath::forDisplay(LoadSlot::routeRecord(simulatorFolder))));
    if (const StepResult emptied = PreviousRoute::emptySlotActivityFolders(simulatorFolder); !emptied.ok())
        return stop(sink, Outcome::Stopped, emptied.failure);
    tell(view.repaint);
    const UndoLists::Undone undone = UndoLists::undoLastLoad(slot);
    if (!undone.failure.isEmpty())
        return stop(sink, Outcome::Stopped, undone.failure);
    result.notRestored += undone.stayed;
    tell(view.repaint);

    tell(view.showTerrainNotice, false);
    tell(view.showRouteName);
    result.notRestored += TerrainCache::clearSlot(places);
    tell(view.repaint);
    result.notPlaced += TerrainCache::restoreOfNew(places, sink);

    const RouteArchiveListing listing = ExtractRouteArchive::listForLoad(check, slot, sink);
    tell(view.repaint);
    const auto custom = Library::custom(newKey);
    if (custom && !RouteCustomFolder::createWhenMissing(*custom))
        ++result.notPlaced;
    const RouteArchiveExtraction extracted = ExtractRouteArchive::extractListed(archive, slot, listing, sink);
    result.notPlaced += extracted.failed;
    const bool programDiskFull = extracted.listError == ENOSPC;
    tell(view.repaint);

    if (const RouteCompanions::StateCopy copied = RouteCompanions::copyState(places, sink); !copied.ok())
        return stop(sink, Outcome::Stopped, stateNotCopied(copied, result.notPlaced, programDiskFull));
    result.notPlaced += RouteCompanions::copyAll(places, sink);
    result.notPlaced += CustomScript::run(places, sink);

    tell(view.repaint);
    // The record goes before the index: an index may come from a backup or
    // another machine and proves nothing of the slot; the record, written
    // once the route's files and state are in place, does, with the identity
    // of this load that the index then records beside the key in one write.
    // A load stopped at either takes the route's games out of the simulator
    // again: they are the library's still.
    const std::optional<QString> loadId = LoadedRouteProof::record(places, listing.relativePaths);
    if (!loadId) {
        static_cast<void>(RouteCompanions::withdrawSavedGames(places));
        return stop(sink, Outcome::Stopped,
            QStringLiteral("The load slot's record of its route, %1, could not be written.")
                .arg(WinPath::forDisplay(LoadSlot::routeRecord(simulatorFolder))));
    }
    if (!LoadedInIndex::write(newKey, *loadId)) {
        static_cast<void>(RouteCompanions::withdrawSavedGames(places));
        return stop(sink, Outcome::Stopped, QStringLiteral("The library index could not be written."));
    }
    tell(view.showClosingMessage);
    sink.setValue(100);
    QString note;
    for (const QString& part :
        { previous.note, libraryKept, PreviousRoute::notHandedBackNote(notHandedBack) }) {
        if (!part.isEmpty())
            note += u' ' + part;
    }
    if (result.notPlaced > 0 || result.notRestored > 0) {
        result.outcome = Outcome::FinishedIncomplete;
        sink.setBarColor(BarColor::Amber);
        sink.setCaption(incompleteCaption(result.notPlaced, result.notRestored, programDiskFull) + note);
        return result;
    }
    if (!note.isEmpty()) {
        result.outcome = !previous.note.isEmpty() ? Outcome::FinishedUnrecordedKept
            : !libraryKept.isEmpty()              ? Outcome::FinishedLibraryKept
                                                  : Outcome::FinishedNotHandedBack;
        sink.setBarColor(BarColor::Amber);
        sink.setCaption(QStringLiteral("Finished loading route.") + note);
        return result;
    }
    sink.setBarColor(BarColor::Green);
    sink.setCaption(FinishedCaption);
    return result;
}

} // namespace LoadPass
