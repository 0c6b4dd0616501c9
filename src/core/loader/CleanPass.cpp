#include "core/loader/CleanPass.h"

#include "core/app/CleanRecord.h"
#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/LoadUnderWay.h"
#include "core/app/PermanentInstall.h"
#include "core/app/RouteRemoval.h"
#include "core/app/Settings.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/ProgressSink.h"
#include "core/common/WinPath.h"
#include "core/loader/InterruptedPass.h"
#include "core/loader/PreviousRoute.h"
#include "core/loader/SlotRebuild.h"
#include "core/loader/UnrecordedRoute.h"

namespace CleanPass {

namespace {

// What the finish adds to its caption.
using Notes = CleanRecord::Notes;

Outcome finish(ProgressSink& sink, const Bar& bar, const Notes& notes = {})
{
    sink.setValue(bar.maximum);
    sink.setBarColor(notes.isEmpty() ? BarColor::Green : BarColor::Amber);
    sink.setCaption(FinishedCaption + notes.text());
    ProgramState::current().CleanDone = true;
    if (!notes.unrecorded.isEmpty() || !notes.rebuilt.isEmpty())
        return Outcome::FinishedUnrecordedKept;
    if (!notes.libraryKept.isEmpty())
        return Outcome::FinishedLibraryKept;
    return notes.isEmpty() ? Outcome::Finished : Outcome::FinishedNotHandedBack;
}

Outcome stop(ProgressSink& sink, const Bar& bar, const QString& reason, Outcome outcome = Outcome::Stopped)
{
    sink.setValue(bar.maximum);
    sink.setBarColor(BarColor::Red);
    sink.setCaption(reason);
    return outcome;
}

bool rebuildWanted()
{
    return !ProgramState::current().RebuildFinished && ProgramState::current().LibraryBroken;
}

void startRebuild()
{
    // A zip that did not come back is missing from the rebuilt library, as
    // one never kept would be; the import reports what it filed.
    static_cast<void>(CopyAllFiles(
        ProgramFolder::installedZipsFolder(), ProgramFolder::downloadsFolder(), QStringLiteral("*.zip")));
    ProgramState::current().RebuildRunning = true;
}

// What the passes cut short before this one would have said and never
// showed: a Clean's, and a load's.
Notes unshownNotes(const std::optional<CleanRecord::Record>& earlier)
{
    Notes notes = earlier ? earlier->notes : Notes();
    if (const std::optional<LoadUnderWay::Record> load = LoadUnderWay::read())
        notes.keepEarlier(load->notes);
    return notes;
}

// Hands the loaded route's saved games, activities, paths, services and
// traffic back to the library while the slot still holds them, then records
// that nothing is loaded, so that a Clean run again after an interruption
// cannot hand back an emptied slot over the library's copies. A route the
// index lost, or names while the slot holds another, is kept as a load
// keeps it; the note says so and where it went. A Clean cut short once all
// that was done leaves only the slot to rebuild: the run again hands back
// nothing, since the slot may have lost the load's record and part of the
// state already, and says what the run cut short would have said.
StepResult returnLoadedRoute(const QString& simulatorFolder, Notes& notes)
{
    const QString loaded = ReadINI(
        LibraryIndex::Current, LibraryIndex::Loaded, LibraryIndex::NoData, ProgramFolder::indexFile());
    if (const StepResult recovered = PreviousRoute::recoverSetAsideSaves(simulatorFolder, loaded);
        !recovered.ok())
        return recovered;
    const std::optional<CleanRecord::Record> earlier = CleanRecord::of(simulatorFolder);
    const Notes unshown = unshownNotes(earlier);
    if (earlier && earlier->stage == CleanRecord::Stage::Recorded && loaded == LibraryIndex::NoData) {
        notes = unshown;
        return StepResult::done();
    }
    notes.notHandedBack
        = PreviousRoute::notHandedBackNote(PreviousRoute::filesNotHandedBack(simulatorFolder));
    const UnrecordedRoute::Kept kept = UnrecordedRoute::keep(simulatorFolder, loaded);
    notes.unrecorded = kept.note;
    notes.keepEarlier(unshown);
    if (!kept.step.ok() || kept.key == LibraryIndex::NoData)
        return kept.step;
    // Once part of the state is in the library, a run again may find none of
    // it missing there and have nothing to say.
    if (!CleanRecord::write(simulatorFolder, { CleanRecord::Stage::HandingBack, notes }))
        return SlotRebuild::recordNotWritten();
    const StateReconcile::Handed handed = kept.merge ? PreviousRoute::mergeBack(simulatorFolder, kept.key)
                                                     : PreviousRoute::handBack(simulatorFolder, kept.key);
    if (!handed.ok())
        return handed.step;
    // A hand-back with nothing to say leaves what one cut short said.
    if (!handed.note.isEmpty())
        notes.libraryKept = handed.note;
    return PreviousRoute::recordHandedBack(simulatorFolder);
}

} // namespace

Outcome run(ProgressSink& sink, Bar bar, const std::function<void()>& repaint)
{
    if (ProgramState::current().CleanDone)
        return finish(sink, bar);
    const QString simulatorFolder = Settings::trainSimPath(LibraryIndex::NoData);
    // A folder that is not there would have the slot, the saves and the
    // extras created wherever the text happens to lead.
    if (!SimulatorFolder::isUsable(simulatorFolder) || !FileSystem::isFolder(simulatorFolder))
        return stop(sink, bar, NoSimulatorCaption, Outcome::SimulatorFolderUnusable);
    // Records that cannot be read may tell of another simulator's Clean cut
    // short: they are the user's to remove, not this Clean's to replace.
    if (!CleanRecord::readable())
        return stop(sink, bar, CleanRecord::unreadable());
    // A make-permanent run cut short is settled before the library or the
    // slot is touched.
    if (const std::optional<QString> unsettled = PermanentInstall::finishInterrupted())
        return stop(sink, bar, *unsettled);
    // So is a removal cut short, which the library rebuild would undo.
    if (const std::optional<QString> unsettled = RouteRemoval::finishInterrupted())
        return stop(sink, bar, *unsettled);
    if (rebuildWanted()) {
        startRebuild();
        return Outcome::RebuildStarted;
    }
    ProgramState::current().RebuildFinished = false;

    if (InterruptedPass::removeTemporaries(simulatorFolder) > 0)
        return stop(sink, bar, QStringLiteral("What an interrupted load left could not be removed."));
    if (const QString unkept = PreviousRoute::unkeptByClean(simulatorFolder); !unkept.isEmpty())
        return stop(sink, bar, unkept);
    Notes notes;
    if (const StepResult returned = returnLoadedRoute(simulatorFolder, notes); !returned.ok())
        return stop(sink, bar, returned.failure);
    if (const StepResult rebuilt = SlotRebuild::rebuild(sink, bar, simulatorFolder, notes, repaint);
        !rebuilt.ok())
        return stop(sink, bar, rebuilt.failure);
    // Its notes are this Clean's to show now. The rebuild took the Clean's
    // own record, so a stop here still shows them all: the load's record
    // shows its own again at the next pass, the Clean's would be lost.
    if (!LoadUnderWay::remove())
        return stop(sink, bar,
            QStringLiteral("The record of an interrupted load could not be deleted: %1")
                    .arg(WinPath::forDisplay(ProgramFolder::loadRecord()))
                + notes.text());
    return finish(sink, bar, notes);
}

} // namespace CleanPass
