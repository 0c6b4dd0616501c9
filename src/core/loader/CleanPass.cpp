#include "core/loader/CleanPass.h"

#include "core/app/CleanRecord.h"
#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/PermanentInstall.h"
#include "core/app/RouteRemoval.h"
#include "core/app/Settings.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/ProgressSink.h"
#include "core/common/WinPath.h"
#include "core/loader/InterruptedPass.h"
#include "core/loader/PreviousRoute.h"
#include "core/loader/StockFileList.h"
#include "core/loader/UnrecordedRoute.h"

namespace CleanPass {

namespace {

// What the finish adds to its caption.
using Notes = CleanRecord::Notes;

Outcome finish(ProgressSink& sink, const Bar& bar, const Notes& notes = {})
{
    QString caption = FinishedCaption;
    for (const QString& note : { notes.unrecorded, notes.libraryKept, notes.notHandedBack }) {
        if (!note.isEmpty())
            caption += u' ' + note;
    }
    const bool noted = caption != FinishedCaption;
    sink.setValue(bar.maximum);
    sink.setBarColor(noted ? BarColor::Amber : BarColor::Green);
    sink.setCaption(caption);
    ProgramState::current().CleanDone = true;
    if (!notes.unrecorded.isEmpty())
        return Outcome::FinishedUnrecordedKept;
    if (!notes.libraryKept.isEmpty())
        return Outcome::FinishedLibraryKept;
    return noted ? Outcome::FinishedNotHandedBack : Outcome::Finished;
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

StepResult unwritten()
{
    return StepResult::failed(QStringLiteral("The record of this Clean could not be written: %1")
                                  .arg(WinPath::forDisplay(ProgramFolder::cleanRecord())));
}

// A note the run again has nothing to say on is what the run cut short
// would have said: it did what the note tells, and never showed it.
void keepEarlierNotes(Notes& notes, const std::optional<CleanRecord::Record>& earlier)
{
    if (!earlier)
        return;
    if (notes.unrecorded.isEmpty())
        notes.unrecorded = earlier->notes.unrecorded;
    if (notes.notHandedBack.isEmpty())
        notes.notHandedBack = earlier->notes.notHandedBack;
    if (notes.libraryKept.isEmpty())
        notes.libraryKept = earlier->notes.libraryKept;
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
    if (earlier && earlier->stage == CleanRecord::Stage::Recorded && loaded == LibraryIndex::NoData) {
        notes = earlier->notes;
        return StepResult::done();
    }
    notes.notHandedBack
        = PreviousRoute::notHandedBackNote(PreviousRoute::filesNotHandedBack(simulatorFolder));
    const UnrecordedRoute::Kept kept = UnrecordedRoute::keep(simulatorFolder, loaded);
    notes.unrecorded = kept.note;
    keepEarlierNotes(notes, earlier);
    if (!kept.step.ok() || kept.key == LibraryIndex::NoData)
        return kept.step;
    // Once part of the state is in the library, a run again may find none of
    // it missing there and have nothing to say.
    if (!CleanRecord::write(simulatorFolder, { CleanRecord::Stage::HandingBack, notes }))
        return unwritten();
    const StateReconcile::Handed handed = kept.merge ? PreviousRoute::mergeBack(simulatorFolder, kept.key)
                                                     : PreviousRoute::handBack(simulatorFolder, kept.key);
    if (!handed.ok())
        return handed.step;
    notes.libraryKept = handed.note;
    return PreviousRoute::recordHandedBack(simulatorFolder);
}

bool createSkeleton(const QString& slot)
{
    if (!FileSystem::makeFolder(slot))
        return false;
    for (const QString& folder : slotSkeleton()) {
        if (!FileSystem::makeFolder(WinPath::join(slot, folder)))
            return false;
    }
    return true;
}

// The number of stock files that did not reach the slot.
int copyStockFiles(ProgressSink& sink, Bar& bar, const QString& simulatorFolder, const QString& slot)
{
    bar.maximum = StockCopyMaximum;
    sink.setMaximum(bar.maximum);
    const QString all = QStringLiteral("*.*");
    int failed = CopyAllFiles(Simulator::templateFolder(simulatorFolder), slot, all).failed;
    // The extras tree is made whole by the load gate's folder check, which
    // trusts an existing root: this copy must not make the root first.
    const QString extras = Simulator::extrasFolder(simulatorFolder);
    if (FileSystem::isFolder(extras)) {
        failed += CopyAllFiles(
            ProgramFolder::envDefaultsFolder(), WinPath::join(extras, QStringLiteral("EnvFiles")), all)
                      .failed;
    }
    const QString global = Simulator::globalFolder(simulatorFolder);
    for (const QString& folder : { QStringLiteral("Shapes"), QStringLiteral("Textures") })
        failed += CopyAllFiles(WinPath::join(global, folder), WinPath::join(slot, folder), all).failed;

    const QString list = WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("copyfiles.hvl"));
    for (const QString& line : StockFileList::read(list)) {
        const std::optional<QString> tail = StockFileList::slotTail(line);
        const auto source = WinPath::safeJoin(simulatorFolder, line);
        const auto target = tail ? WinPath::safeJoin(slot, *tail) : std::nullopt;
        if (!source || !target || !FileExists(*source))
            continue;
        sink.setValue(++bar.value);
        if (!FileSystem::copyFile(*source, *target, true))
            ++failed;
    }
    return failed;
}

// The slot is gone: what the lists named is gone with it, and a list left
// naming paths of the new slot would have the next load delete stock files.
bool restoreUndoLists()
{
    for (const char* list : { "current.hvl", "default.hvl" }) {
        const QString name = QLatin1String(list);
        if (!FileSystem::copyFile(WinPath::join(ProgramFolder::miscInfo(), name),
                WinPath::join(ProgramFolder::settingsFolder(), name), true))
            return false;
    }
    return true;
}

} // namespace

const QStringList& slotSkeleton()
{
    static const QStringList folders { QStringLiteral("ACTIVITIES"), QStringLiteral("ENVFILES"),
        QStringLiteral("ENVFILES\\TEXTURES"), QStringLiteral("Extras"), QStringLiteral("LO_TILES"),
        QStringLiteral("PATHS"), QStringLiteral("SERVICES"), QStringLiteral("SHAPES"),
        QStringLiteral("SOUND"), QStringLiteral("TD"), QStringLiteral("TILES"), QStringLiteral("TERRTEX"),
        QStringLiteral("TERRTEX\\SNOW"), QStringLiteral("TEXTURES"), QStringLiteral("TEXTURES\\AUTUMN"),
        QStringLiteral("TEXTURES\\AUTUMNSNOW"), QStringLiteral("TEXTURES\\NIGHT"),
        QStringLiteral("TEXTURES\\SNOW"), QStringLiteral("TEXTURES\\SPRING"),
        QStringLiteral("TEXTURES\\SPRINGSNOW"), QStringLiteral("TEXTURES\\WINTER"),
        QStringLiteral("TEXTURES\\WINTERSNOW"), QStringLiteral("TRAFFIC"), QStringLiteral("TUTOR"),
        QStringLiteral("WORLD") };
    return folders;
}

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
    if (!CleanRecord::write(simulatorFolder, { CleanRecord::Stage::Recorded, notes }))
        return stop(sink, bar, unwritten().failure);
    const QString slot = LoadSlot::folder(simulatorFolder);
    if (DelTree(slot) > 0)
        return stop(sink, bar, QStringLiteral("The load slot could not be deleted."));
    if (repaint)
        repaint();
    if (!restoreUndoLists())
        return stop(sink, bar, QStringLiteral("The undo lists could not be written."));
    if (!createSkeleton(slot))
        return stop(sink, bar, QStringLiteral("The load slot could not be created."));
    if (repaint)
        repaint();
    if (const int failed = copyStockFiles(sink, bar, simulatorFolder, slot); failed > 0)
        return stop(sink, bar,
            QStringLiteral("%1 of the simulator's files could not be copied into the load slot.")
                .arg(failed));
    if (!CleanRecord::remove(simulatorFolder))
        return stop(sink, bar,
            QStringLiteral("The record of this Clean could not be deleted: %1")
                .arg(WinPath::forDisplay(ProgramFolder::cleanRecord())));
    return finish(sink, bar, notes);
}

} // namespace CleanPass
