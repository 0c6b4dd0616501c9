#include "core/app/StartupSequence.h"

#include "core/app/AssociateFiles.h"
#include "core/app/EmptyRouteFolders.h"
#include "core/app/FirstRun.h"
#include "core/app/HandBackRemnants.h"
#include "core/app/Layout.h"
#include "core/app/LeftTemporaries.h"
#include "core/app/LibraryArchives.h"
#include "core/app/LibraryIndex.h"
#include "core/app/PermanentInstall.h"
#include "core/app/ProgramFolderTree.h"
#include "core/app/RouteList.h"
#include "core/app/RouteRemoval.h"
#include "core/app/SetAsideSaves.h"
#include "core/app/Settings.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"

using namespace LibraryIndex;

namespace {

QString readCurrent(const QString& key, const QString& defaultValue)
{
    return ReadINI(Current, key, defaultValue, ProgramFolder::indexFile());
}

void writeCurrent(const QString& key, const QString& value)
{
    WriteINI(Current, key, value, ProgramFolder::indexFile());
}

// The route key comes from the index file, so it reaches the disk only
// through the safe join; a key that cannot name a library file has no archive.
bool archiveExists(const QString& key)
{
    const std::optional<QString> archive = Library::archive(key);
    return archive && FileSystem::exists(*archive);
}

// What a pass killed on the way left, settled before anything lists the
// library or looks at the slot. A step that cannot finish now loses
// nothing and stays for the next start; the pass it stands in the way of
// settles it first and says why it cannot.
void settleCutShortPasses()
{
    // A make-permanent run before a removal: it finishes its own.
    static_cast<void>(PermanentInstall::finishInterrupted());
    static_cast<void>(RouteRemoval::finishInterrupted());
    // Which route the index names decides whether the set-aside games come
    // back or go; an index that cannot be read names none for certain.
    const QString simulatorFolder = Settings::trainSimPath(NoData);
    const std::optional<IniDocument> index = IniDocument::fromFile(ProgramFolder::indexFile());
    if (index && SimulatorFolder::isUsable(simulatorFolder) && FileSystem::isFolder(simulatorFolder)) {
        static_cast<void>(
            SetAsideSaves::settle(simulatorFolder, index->value(Current, Loaded).value_or(NoData)));
    }
    // Which names are route keys, not remnants of a hand-back, only the
    // index tells.
    if (index)
        static_cast<void>(HandBackRemnants::settle(*index));
    // An empty folder that stays harms nothing.
    static_cast<void>(EmptyRouteFolders::removeUnlisted());
}

void dropIndexOfEmptyLibrary()
{
    if (!LibraryArchives::isEmpty() || !FileExists(ProgramFolder::indexFile()))
        return;
    // An index that stays is rewritten by the steps that follow.
    static_cast<void>(FileSystem::forceRemove(ProgramFolder::indexFile()));
}

// The route list leaves its error text in Temp when a broken entry was chosen.
void repairStatusText()
{
    if (readCurrent(Temp, QStringLiteral("You'll need to add some routes!")) == RunCleanup)
        writeCurrent(Temp, NoRouteLoaded);
}

bool settleSimulatorFolder()
{
    ProgramState& state = ProgramState::current();
    state.TrainSimPath = SimulatorFolder::resolve();
    const bool found = SimulatorFolder::hasTrainExe(state.TrainSimPath);
    Settings::setTrainSimPath(state.TrainSimPath);
    Settings::setTrainExe(found);
    state.FlashTarget = found ? BlinkingButton::None : BlinkingButton::Options;
    return found;
}

// Pulls the selection back to the loaded route, or creates the index.
void showLoadedRoute(StartupOutcome& outcome)
{
    outcome.routePicture = RouteList::defaultPicture();
    if (!FileExists(ProgramFolder::indexFile())) {
        writeCurrent(Loaded, NoData);
        writeCurrent(Temp, NoData);
        writeCurrent(QStringLiteral("ZIP"), AddSomeRoutes);
        return;
    }
    const QString loaded = readCurrent(Loaded, NoData);
    const QString name = ReadINI(loaded, Name, NoRouteLoaded, ProgramFolder::indexFile());
    if (loaded == NoData) {
        outcome.routeName = NoRouteLoaded;
        outcome.loadedText = QString();
    } else if (archiveExists(loaded)) {
        outcome.routePicture = RouteList::pictureOf(loaded);
        outcome.routeName = name;
        outcome.loadedText = CurrentlyLoadedRoute;
        writeCurrent(Temp, name);
        writeCurrent(Zip, loaded);
    } else {
        outcome.routeName = NoRouteLoaded;
        outcome.loadedText = QString();
        writeCurrent(Temp, NoRouteLoaded);
        writeCurrent(Zip, NoRouteLoaded);
    }
}

void updatePendingPicture(StartupOutcome& outcome)
{
    const QString loaded = readCurrent(Loaded, NoData);
    if (loaded != NoData)
        outcome.pendingPicture = RouteList::pictureOf(loaded);
}

// "options" (no simulator) outranks every hint chosen here.
void hint(BlinkingButton target)
{
    if (ProgramState::current().FlashTarget != BlinkingButton::Options)
        ProgramState::current().FlashTarget = target;
}

void chooseBlink(const StartupInputs& inputs, StartupOutcome& outcome)
{
    const QString caption = outcome.routeName.value_or(inputs.routeNameCaption);
    if (caption == AddSomeRoutes || caption == NoRouteLoaded) {
        hint(BlinkingButton::Down);
        outcome.loadedText = QString();
    }
    if (!LibraryArchives::holdsOne()) {
        hint(BlinkingButton::Manage);
        outcome.loadedText = QString();
    }
}

} // namespace

StartupOutcome StartupSequence::run(const StartupInputs& inputs)
{
    ProgramState& state = ProgramState::current();
    StartupOutcome outcome;
    // What a killed run left goes before any pass could take it for its own.
    // One that stays harms nothing and goes with the next start.
    static_cast<void>(LeftTemporaries::removeAll());
    settleCutShortPasses();
    dropIndexOfEmptyLibrary();
    repairStatusText();
    state.ZipsSetAside = false;
    FileTypes::associateOnce();
    outcome.trainExeFound = settleSimulatorFolder();
    showLoadedRoute(outcome);
    ProgramFolderTree::createFolders();
    ProgramFolderTree::restoreUndoLists();
    ProgramFolderTree::copyShippedPages();
    updatePendingPicture(outcome);
    chooseBlink(inputs, outcome);
    outcome.welcomeWanted
        = !state.WelcomeDone && FirstRun::setUpWanted(state.TrainSimPath, outcome.trainExeFound);
    return outcome;
}
