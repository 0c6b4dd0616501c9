#include "core/loader/LoadPass.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/LoadUnderWay.h"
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
#include "core/loader/SlotRebuild.h"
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

// One run of the pass, step by step. Whatever fails, the library, the slot,
// the undo lists and the index are left agreeing with each other: the slot is
// emptied only once the previous route's state is in the library, and the
// new route is recorded only once its own state is in the slot.
class LoadSteps {
public:
    LoadSteps(ProgressSink& sink, const LoadPass::View& view)
        : m_sink(sink)
        , m_view(view)
        , m_loadId(LoadedRouteProof::newLoadId())
    {
    }

    void start();
    StepResult checkArchive();
    StepResult findSimulator();
    StepResult handBackPreviousRoute();
    StepResult rebuildUnprovenSlot();
    StepResult undoLastLoad();
    StepResult placeNewRoute();
    StepResult copyState();
    StepResult recordLoad();
    LoadPass::Result finish();
    LoadPass::Result stop(LoadPass::Outcome outcome, const StepResult& step);

private:
    StepResult settleWhatAKillLeft();
    bool recordOfOwnLoad() const;
    bool slotUnproven() const;
    StepResult noteWhatBecameOf(
        const UnrecordedRoute::Kept& previous, const PreviousRoute::NotHandedBack& notHandedBack);
    StepResult writeRecord() const;
    StepResult returnPreviousRoute(const UnrecordedRoute::Kept& previous);
    void repaint() const { tell(m_view.repaint); }

    ProgressSink& m_sink;
    const LoadPass::View& m_view;
    const QString m_loadId;
    QString m_archive;
    RouteArchiveCheck m_check;
    LoadPlaces m_places;
    QString m_previousKey;
    std::optional<LoadUnderWay::Record> m_cutShort;
    bool m_recordInSlot = false;
    bool m_proven = false;
    QString m_replacedId;
    bool m_unproven = false;
    PassNotes m_notes;
    RouteArchiveListing m_listing;
    bool m_programDiskFull = false;
    LoadPass::Result m_result;
};

void LoadSteps::start()
{
    ProgramState& state = ProgramState::current();
    state.ConsistInstalled = false;
    state.CustomMessagePending = false;
    m_places.routeKey = state.LoadZip;
    m_sink.setMaximum(100);
    m_sink.setValue(0);
    repaint();
}

// The new route's archive is read before anything changes, so that a
// missing or damaged one leaves the previous route loaded and whole.
StepResult LoadSteps::checkArchive()
{
    m_archive = Library::archive(m_places.routeKey).value_or(QString());
    m_check = ExtractRouteArchive::checkArchive(m_archive);
    if (!m_check.readable)
        return StepResult::failed(m_check.failure);
    tell(m_view.setSizeWarning, ExtractRouteArchive::sizeWarning(int(m_check.entries.size())));
    tell(m_view.disableMainButtons);
    return StepResult::done();
}

StepResult LoadSteps::findSimulator()
{
    const QString simulatorFolder = Settings::trainSimPath(LibraryIndex::NoData);
    if (!SimulatorFolder::isUsable(simulatorFolder) || !FileSystem::isFolder(simulatorFolder))
        return StepResult::failed(QStringLiteral("Train Simulator folder not found."));
    m_places.simulatorFolder = simulatorFolder;
    m_places.slot = LoadSlot::folder(simulatorFolder);
    m_previousKey = ReadINI(
        LibraryIndex::Current, LibraryIndex::Loaded, LibraryIndex::NoData, ProgramFolder::indexFile());
    return StepResult::done();
}

StepResult LoadSteps::handBackPreviousRoute()
{
    if (const StepResult settled = settleWhatAKillLeft(); !settled.ok())
        return settled;
    // Named before a hand-back, which passes them over, or the keeping of an
    // unrecorded route's state, which may empty the slot's saves folder.
    const PreviousRoute::NotHandedBack notHandedBack
        = PreviousRoute::filesNotHandedBack(m_places.simulatorFolder);
    const UnrecordedRoute::Kept previous = UnrecordedRoute::keep(m_places.simulatorFolder, m_previousKey);
    if (!previous.step.ok())
        return previous.step;
    m_result.unrecordedKeptIn = previous.keptIn;
    if (const StepResult noted = noteWhatBecameOf(previous, notHandedBack); !noted.ok())
        return noted;
    return returnPreviousRoute(previous);
}

// What a killed load left half-written would otherwise be handed back or
// stay in the slot for good; its games set aside go back first, and what it
// recorded of itself tells what it would have said and which slot it filled.
StepResult LoadSteps::settleWhatAKillLeft()
{
    m_result.notRestored += InterruptedPass::removeTemporaries(m_places.simulatorFolder);
    if (const StepResult recovered
        = PreviousRoute::recoverSetAsideSaves(m_places.simulatorFolder, m_previousKey);
        !recovered.ok())
        return recovered;
    m_cutShort = LoadUnderWay::read();
    m_recordInSlot = FileSystem::exists(LoadSlot::routeRecord(m_places.simulatorFolder));
    return StepResult::done();
}

// The slot's record is of a load of this program folder's that a load cut
// short left while no index named it.
bool LoadSteps::recordOfOwnLoad() const
{
    if (!m_cutShort)
        return false;
    for (const auto& [key, loadId] : { std::pair { m_cutShort->routeKey, m_cutShort->loadId },
             std::pair { m_cutShort->replacedKey, m_cutShort->replacedId } }) {
        if (!loadId.isEmpty()
            && LoadedRouteProof::proof(m_places.simulatorFolder, key, loadId)
                == LoadedRouteProof::Proof::Proven)
            return true;
    }
    return false;
}

// The slot holds files of a load this program folder cannot show it made:
// the index names a route the hand-back did not find proven to be in the
// slot, or the index names none while something stands at the name of the
// slot's record that is not the record of this folder's own load. A slot a
// Clean left holds no record, and the index names no route.
bool LoadSteps::slotUnproven() const
{
    if (m_previousKey != LibraryIndex::NoData)
        return !m_proven;
    return m_recordInSlot && !recordOfOwnLoad();
}

// What the finish is to say is recorded before the previous route's state
// leaves the slot, together with the identity this load gives its record: a
// load cut short from here on leaves both to the next pass.
StepResult LoadSteps::noteWhatBecameOf(
    const UnrecordedRoute::Kept& previous, const PreviousRoute::NotHandedBack& notHandedBack)
{
    // The route the index records goes back under its own key only when its
    // load is proven to be in the slot; added rather than put in place of
    // the library's, it may be proven or only told.
    m_proven = m_previousKey != LibraryIndex::NoData && previous.key == m_previousKey
        && (!previous.merge
            || LoadedRouteProof::proof(m_places.simulatorFolder, m_previousKey)
                == LoadedRouteProof::Proof::Proven);
    m_unproven = slotUnproven();
    m_notes.unrecorded = previous.note;
    m_notes.notHandedBack = PreviousRoute::notHandedBackNote(notHandedBack);
    m_notes.rebuilt = m_unproven ? LoadPass::RebuiltNote : QString();
    if (m_cutShort)
        m_notes.keepEarlier(m_cutShort->notes);
    if (m_proven)
        m_replacedId = LoadedInIndex::loadId();
    return writeRecord();
}

StepResult LoadSteps::writeRecord() const
{
    const LoadUnderWay::Record record { m_places.routeKey, m_loadId, m_proven ? m_previousKey : QString(),
        m_replacedId, m_notes };
    if (!LoadUnderWay::write(record))
        return StepResult::failed(QStringLiteral("The record of this load could not be written: %1")
                                      .arg(WinPath::forDisplay(ProgramFolder::loadRecord())));
    return StepResult::done();
}

// The previous route's state goes into the library (saved games, activities
// and, while the library holds the route, its terrain) before the index
// stops naming it: a pass cut short anywhere before that hands it back again
// from the untouched slot, and after it never hands back the emptied slot.
// What the library kept beside it is recorded before the slot lets go of
// the state: handed back again, it would not be told again.
StepResult LoadSteps::returnPreviousRoute(const UnrecordedRoute::Kept& previous)
{
    const QString& previousKey = previous.key;
    if (previousKey == LibraryIndex::NoData)
        return StepResult::done();
    const StateReconcile::Handed handed = previous.merge
        ? PreviousRoute::mergeBack(m_places.simulatorFolder, previousKey)
        : PreviousRoute::handBack(m_places.simulatorFolder, previousKey);
    if (!handed.ok())
        return handed.step;
    if (!handed.note.isEmpty()) {
        m_notes.libraryKept = handed.note;
        if (const StepResult written = writeRecord(); !written.ok())
            return written;
    }
    if (libraryHolds(previousKey)) {
        if (TerrainCache::willGather(m_places, previousKey)) {
            tell(m_view.showTerrainNotice, true);
            repaint();
        }
        if (const StepResult kept = TerrainCache::keepOfPrevious(m_places, previousKey, m_sink); !kept.ok())
            return kept;
    }
    return PreviousRoute::recordHandedBack(m_places.simulatorFolder);
}

StepResult LoadSteps::rebuildUnprovenSlot()
{
    if (!m_unproven)
        return StepResult::done();
    // The slot's activity folders go with it: what no hand-back could take
    // from them would be lost.
    if (const QString unkept = PreviousRoute::unkeptByClean(m_places.simulatorFolder); !unkept.isEmpty())
        return StepResult::failed(unkept);
    SlotRebuild::Bar bar;
    const StepResult rebuilt
        = SlotRebuild::rebuild(m_sink, bar, m_places.simulatorFolder, m_notes, [this] { repaint(); });
    // The stock copy counts files; the rest of the load counts percent.
    m_sink.setMaximum(100);
    m_sink.setValue(0);
    return rebuilt;
}

StepResult LoadSteps::undoLastLoad()
{
    // Left in place, the record would name the previous route over a slot
    // that a load cut short from here on fills with the new one.
    if (!LoadedRouteProof::forget(m_places.simulatorFolder))
        return StepResult::failed(
            QStringLiteral("The load slot's record of its route, %1, could not be removed.")
                .arg(WinPath::forDisplay(LoadSlot::routeRecord(m_places.simulatorFolder))));
    if (const StepResult emptied = PreviousRoute::emptySlotActivityFolders(m_places.simulatorFolder);
        !emptied.ok())
        return emptied;
    repaint();
    const UndoLists::Undone undone = UndoLists::undoLastLoad(m_places.slot);
    if (!undone.failure.isEmpty())
        return StepResult::failed(undone.failure);
    m_result.notRestored += undone.stayed;
    repaint();
    return StepResult::done();
}

StepResult LoadSteps::placeNewRoute()
{
    tell(m_view.showTerrainNotice, false);
    tell(m_view.showRouteName);
    m_result.notRestored += TerrainCache::clearSlot(m_places);
    repaint();
    m_result.notPlaced += TerrainCache::restoreOfNew(m_places, m_sink);
    m_listing = ExtractRouteArchive::listForLoad(m_check, m_places.slot, m_sink);
    repaint();
    const auto custom = Library::custom(m_places.routeKey);
    if (custom && !RouteCustomFolder::createWhenMissing(*custom))
        ++m_result.notPlaced;
    const RouteArchiveExtraction extracted
        = ExtractRouteArchive::extractListed(m_archive, m_places.slot, m_listing, m_sink);
    m_result.notPlaced += extracted.failed;
    m_programDiskFull = extracted.listError == ENOSPC;
    repaint();
    return StepResult::done();
}

// The route's state first, whose copy stops the load when it is not whole,
// then what else it brings, and its custom script.
StepResult LoadSteps::copyState()
{
    if (const RouteCompanions::StateCopy copied = RouteCompanions::copyState(m_places, m_sink); !copied.ok())
        return StepResult::failed(stateNotCopied(copied, m_result.notPlaced, m_programDiskFull));
    m_result.notPlaced += RouteCompanions::copyAll(m_places, m_sink);
    m_result.notPlaced += CustomScript::run(m_places, m_sink);
    repaint();
    return StepResult::done();
}

// The record goes before the index: an index may come from a backup or
// another machine and proves nothing of the slot; the record, written once
// the route's files and state are in place, does, with the identity of this
// load that the index then records beside the key in one write. A load
// stopped at either takes the route's games out of the simulator again:
// they are the library's still.
StepResult LoadSteps::recordLoad()
{
    if (!LoadedRouteProof::record(m_places, m_listing.relativePaths, m_loadId)) {
        static_cast<void>(RouteCompanions::withdrawSavedGames(m_places));
        return StepResult::failed(
            QStringLiteral("The load slot's record of its route, %1, could not be written.")
                .arg(WinPath::forDisplay(LoadSlot::routeRecord(m_places.simulatorFolder))));
    }
    if (!LoadedInIndex::write(m_places.routeKey, m_loadId)) {
        static_cast<void>(RouteCompanions::withdrawSavedGames(m_places));
        return StepResult::failed(QStringLiteral("The library index could not be written."));
    }
    return StepResult::done();
}

// The notes are shown now, so their record goes; one that stays has the
// next pass show them again, and the finish says so.
LoadPass::Result LoadSteps::finish()
{
    tell(m_view.showClosingMessage);
    m_sink.setValue(100);
    const bool forgotten = LoadUnderWay::remove();
    QString note = m_notes.text();
    if (!forgotten) {
        note += QStringLiteral(" The record of this load, %1, could not be deleted.")
                    .arg(WinPath::forDisplay(ProgramFolder::loadRecord()));
    }
    if (m_result.notPlaced > 0 || m_result.notRestored > 0) {
        m_result.outcome = LoadPass::Outcome::FinishedIncomplete;
        m_sink.setBarColor(BarColor::Amber);
        m_sink.setCaption(
            LoadPass::incompleteCaption(m_result.notPlaced, m_result.notRestored, m_programDiskFull) + note);
        return m_result;
    }
    if (!note.isEmpty()) {
        if (!forgotten)
            m_result.outcome = LoadPass::Outcome::FinishedIncomplete;
        else if (!m_notes.unrecorded.isEmpty() || !m_notes.rebuilt.isEmpty())
            m_result.outcome = LoadPass::Outcome::FinishedUnrecordedKept;
        else if (!m_notes.libraryKept.isEmpty())
            m_result.outcome = LoadPass::Outcome::FinishedLibraryKept;
        else
            m_result.outcome = LoadPass::Outcome::FinishedNotHandedBack;
        m_sink.setBarColor(BarColor::Amber);
        m_sink.setCaption(QStringLiteral("Finished loading route.") + note);
        return m_result;
    }
    m_sink.setBarColor(BarColor::Green);
    m_sink.setCaption(LoadPass::FinishedCaption);
    return m_result;
}

LoadPass::Result LoadSteps::stop(LoadPass::Outcome outcome, const StepResult& step)
{
    m_sink.setBarColor(BarColor::Red);
    m_sink.setCaption(step.failure);
    return { outcome, step.failure, 0, 0, {} };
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

Result run(ProgressSink& sink, const View& view)
{
    LoadSteps load(sink, view);
    load.start();
    if (const StepResult checked = load.checkArchive(); !checked.ok())
        return load.stop(Outcome::ArchiveUnreadable, checked);
    if (const StepResult found = load.findSimulator(); !found.ok())
        return load.stop(Outcome::SimulatorFolderUnusable, found);
    using Step = StepResult (LoadSteps::*)();
    for (const Step step :
        { &LoadSteps::handBackPreviousRoute, &LoadSteps::rebuildUnprovenSlot, &LoadSteps::undoLastLoad,
            &LoadSteps::placeNewRoute, &LoadSteps::copyState, &LoadSteps::recordLoad }) {
        if (const StepResult done = (load.*step)(); !done.ok())
            return load.stop(Outcome::Stopped, done);
    }
    return load.finish();
}

} // namespace LoadPass
