/*
 * Builds the load slot afresh, running its steps in a fixed order. It writes the Clean record
 * first, then deletes the slot, puts back the shipped undo lists, makes the skeleton folders and
 * copies the stock files in. Only when all of that is done does it remove the record. The first
 * step that fails returns a failed StepResult and leaves the record in place.
 */
#include "core/loader/SlotRebuild.h"

#include "core/app/CleanRecord.h"
#include "core/app/Layout.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/ProgressSink.h"
#include "core/common/WinPath.h"
#include "core/loader/StockFileList.h"

namespace {

using SlotRebuild::Bar;

bool createSkeleton(const QString& slot)
{
    if (!FileSystem::makeFolder(slot))
        return false;
    // Folders are made in skeleton order, where each parent (e.g. TEXTURES) comes before its
    // children (TEXTURES\AUTUMN); the first folder that cannot be made stops the rest.
    for (const QString& folder : SlotRebuild::slotSkeleton()) {
        if (!FileSystem::makeFolder(WinPath::join(slot, folder)))
            return false;
    }
    return true;
}

// The number of stock files that did not reach the slot.
int copyStockFiles(ProgressSink& sink, Bar& bar, const QString& simulatorFolder, const QString& slot)
{
    // The bar moves only for files of the stock list, one step each; the bulk copies above them
    // leave it where it stands.
    bar.maximum = SlotRebuild::StockCopyMaximum;
    sink.setMaximum(bar.maximum);
    const QString all = QStringLiteral("*.*");
    // Failures from every source are summed, so the caller reports one total count.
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
        // A line is passed over, and not counted as failed, when it has no slot tail, when
        // safeJoin refuses either path, or when its source is missing.
        const std::optional<QString> tail = StockFileList::slotTail(line);
        const auto source = WinPath::safeJoin(simulatorFolder, line);
        const auto target = tail ? WinPath::safeJoin(slot, *tail) : std::nullopt;
        if (!source || !target || !FileExists(*source))
            continue;
        sink.setValue(++bar.value);
        // Overwrite is on, so a listed file replaces any copy of the same name that the bulk
        // copies already put in the slot.
        if (!FileSystem::copyFile(*source, *target, true))
            ++failed;
    }
    return failed;
}

// The slot is gone: what the lists named is gone with it, and a list left
// naming paths of the new slot would have the next load delete stock files.
bool restoreUndoLists()
{
    // Both lists are copied from the misc-info folder over those in the settings folder; if the
    // first fails, the second is not tried.
    for (const char* list : { "current.hvl", "default.hvl" }) {
        const QString name = QLatin1String(list);
        if (!FileSystem::copyFile(WinPath::join(ProgramFolder::miscInfo(), name),
                WinPath::join(ProgramFolder::settingsFolder(), name), true))
            return false;
    }
    return true;
}

} // namespace

namespace SlotRebuild {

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

StepResult recordNotWritten()
{
    // An existing record that cannot be read gets its own message, not the write-failure one.
    if (!CleanRecord::readable())
        return StepResult::failed(CleanRecord::unreadable());
    return StepResult::failed(QStringLiteral("The record of the load slot's Clean could not be written: %1")
                                  .arg(WinPath::forDisplay(ProgramFolder::cleanRecord())));
}

StepResult rebuild(ProgressSink& sink, Bar& bar, const QString& simulatorFolder, const PassNotes& notes,
    const std::function<void()>& repaint)
{
    // The record is written before anything is deleted, so a rebuild cut short anywhere later
    // still finds it.
    if (!CleanRecord::write(simulatorFolder, { CleanRecord::Stage::Recorded, notes }))
        return recordNotWritten();
    const QString slot = LoadSlot::folder(simulatorFolder);
    // Any positive result from DelTree counts as failure, and the rebuild stops with the slot
    // partly deleted.
    if (DelTree(slot) > 0)
        return StepResult::failed(QStringLiteral("The load slot could not be deleted."));
    // repaint may be empty; it is called only when set.
    if (repaint)
        repaint();
    if (!restoreUndoLists())
        return StepResult::failed(QStringLiteral("The undo lists could not be written."));
    if (!createSkeleton(slot))
        return StepResult::failed(QStringLiteral("The load slot could not be created."));
    if (repaint)
        repaint();
    // The count appears in the message, e.g. 3 failures gives "3 of the simulator's files could
    // not be copied into the load slot."
    if (const int failed = copyStockFiles(sink, bar, simulatorFolder, slot); failed > 0)
        return StepResult::failed(
            QStringLiteral("%1 of the simulator's files could not be copied into the load slot.")
                .arg(failed));
    // The record is removed only after every other step has succeeded; a failure here is reported
    // even though the slot is whole.
    if (!CleanRecord::remove(simulatorFolder))
        return StepResult::failed(
            QStringLiteral("The record of the load slot's Clean could not be deleted: %1")
                .arg(WinPath::forDisplay(ProgramFolder::cleanRecord())));
    return StepResult::done();
}

} // namespace SlotRebuild
