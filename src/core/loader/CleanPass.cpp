#include "core/loader/CleanPass.h"

#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Settings.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/Globals.h"
#include "core/common/IniFile.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/ProgressSink.h"
#include "core/common/WinPath.h"
#include "core/loader/LoadSlot.h"
#include "core/loader/ReturnPreviousRoute.h"
#include "core/loader/StockFileList.h"

namespace CleanPass {

namespace {

void finish(ProgressSink& sink, const Bar& bar)
{
    sink.setValue(bar.maximum);
    sink.setBarColor(BarColor::Green);
    sink.setCaption(FinishedCaption);
    Globals::CleanDone = true;
}

bool rebuildWanted()
{
    return !Globals::RebuildFinished && Globals::LibraryBroken;
}

void startRebuild()
{
    CopyAllFiles(ProgramFolder::file(QStringLiteral("\\original_zips\\Installed\\")),
        ProgramFolder::file(QStringLiteral("\\downloaded_routes\\")), QStringLiteral("*.zip"));
    Globals::RebuildRunning = true;
}

// True when every saved game of the source folder has its full copy in the
// target folder.
bool savesCopied(const QString& source, const QString& target)
{
    for (const QString& name : ordinaryFiles(WinPath::join(source, QStringLiteral("*.sav")))) {
        const auto original = FileSystem::stat(WinPath::join(source, name));
        const auto copy = FileSystem::stat(WinPath::join(target, name));
        if (!original || !copy || copy->size != original->size)
            return false;
    }
    return true;
}

// The slot's saved games replace the library's saves of the route. They are
// copied beside the library folder first; the old library saves and the
// slot's saves go only once that copy is complete, so a failed or interrupted
// Clean loses no saved game.
void returnSlotSaves(const QString& simulatorFolder, const QString& loadedKey)
{
    const QString slotSaves = LoadSlot::savesFolder(simulatorFolder);
    const QString librarySaves = ProgramFolder::file(QStringLiteral("\\routes\\Saves"));
    const auto target = WinPath::safeJoin(librarySaves, loadedKey);
    const auto staging = WinPath::safeJoin(librarySaves, loadedKey + QStringLiteral(".returning"));
    if (!target || !staging || !FileSystem::isFolder(slotSaves))
        return;
    DelTree(*staging);
    FileSystem::makePath(*staging);
    CopyAllFiles(slotSaves + u'\\', *staging + u'\\', QStringLiteral("*.sav"));
    if (!savesCopied(slotSaves, *staging)) {
        DelTree(*staging);
        return;
    }
    if (FileSystem::exists(*target) && DelTree(*target) != 0)
        return;
    if (FileSystem::rename(*staging, *target))
        DelTree(slotSaves);
}

// Hands the loaded route's saved games, activities, paths, services and
// traffic back to the library while the slot still holds them, then records
// that nothing is loaded, so that a Clean run again after an interruption
// cannot hand back an emptied slot over the library's copies.
void returnLoadedRoute(const QString& simulatorFolder)
{
    const QString indexFile = ProgramFolder::indexFile();
    const QString loaded
        = ReadINI(LibraryIndex::Current, LibraryIndex::Loaded, LibraryIndex::NoData, indexFile);
    if (loaded != LibraryIndex::NoData) {
        // Only a route still in the library gets everything back; the saved
        // games of one whose archive is gone go back all the same.
        ReturnPreviousRoute(simulatorFolder, loaded);
        returnSlotSaves(simulatorFolder, loaded);
    }
    WriteINI(LibraryIndex::Current, LibraryIndex::Loaded, LibraryIndex::NoData, indexFile);
}

void createSkeleton(const QString& slot)
{
    FileSystem::makeFolder(slot);
    for (const QString& folder : slotSkeleton())
        FileSystem::makeFolder(WinPath::join(slot, folder));
}

void copyStockFiles(ProgressSink& sink, Bar& bar, const QString& simulatorFolder, const QString& slot)
{
    bar.maximum = StockCopyMaximum;
    sink.setMaximum(bar.maximum);
    const auto simulatorFile = [&](const QString& tail) { return simulatorFolder + tail; };
    const QString all = QStringLiteral("*.*");
    CopyAllFiles(simulatorFile(QStringLiteral("\\TEMPLATE\\")), slot + u'\\', all);
    CopyAllFiles(ProgramFolder::miscInfo() + QStringLiteral("\\env_defaults\\EnvFiles\\"),
        simulatorFile(QStringLiteral("\\Sorvane_Extras\\EnvFiles\\")), all);
    CopyAllFiles(
        simulatorFile(QStringLiteral("\\Global\\Shapes\\")), slot + QStringLiteral("\\Shapes\\"), all);
    CopyAllFiles(
        simulatorFile(QStringLiteral("\\Global\\Textures\\")), slot + QStringLiteral("\\Textures\\"), all);

    const QString list = ProgramFolder::miscInfo() + QStringLiteral("\\copyfiles.hvl");
    for (const QString& line : StockFileList::read(list)) {
        const std::optional<QString> tail = StockFileList::slotTail(line);
        const auto source = WinPath::safeJoin(simulatorFolder, line);
        const auto target = tail ? WinPath::safeJoin(slot, *tail) : std::nullopt;
        if (!source || !target || !FileExists(*source))
            continue;
        sink.setValue(++bar.value);
        FileSystem::copyFile(*source, *target, true);
    }
}

void restoreUndoLists()
{
    for (const char* list : { "current.hvl", "default.hvl" }) {
        const QString name = QLatin1String(list);
        FileSystem::copyFile(WinPath::join(ProgramFolder::miscInfo(), name),
            WinPath::join(ProgramFolder::settingsFolder(), name), true);
    }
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
    if (Globals::CleanDone) {
        finish(sink, bar);
        return Outcome::Finished;
    }
    const QString simulatorFolder = Settings::trainSimPath(LibraryIndex::NoData);
    // A folder that is not there would have the slot, the saves and the
    // extras created wherever the text happens to lead.
    if (!SimulatorFolder::isUsable(simulatorFolder) || !FileSystem::isFolder(simulatorFolder)) {
        sink.setValue(bar.maximum);
        sink.setBarColor(BarColor::Red);
        sink.setCaption(NoSimulatorCaption);
        return Outcome::SimulatorFolderUnusable;
    }
    if (rebuildWanted()) {
        startRebuild();
        return Outcome::RebuildStarted;
    }
    Globals::RebuildFinished = false;

    returnLoadedRoute(simulatorFolder);
    const QString slot = LoadSlot::folder(simulatorFolder);
    DelTree(slot);
    if (repaint)
        repaint();
    createSkeleton(slot);
    if (repaint)
        repaint();
    copyStockFiles(sink, bar, simulatorFolder, slot);
    restoreUndoLists();
    finish(sink, bar);
    return Outcome::Finished;
}

} // namespace CleanPass
