#include "core/app/LoadGate.h"

#include "core/app/CreateSimFolders.h"
#include "core/app/FirstRun.h"
#include "core/app/Layout.h"
#include "core/app/LibraryArchives.h"
#include "core/app/LibraryIndex.h"
#include "core/app/Settings.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/ProgramState.h"
#include "core/common/WinPath.h"

namespace LoadGate {

namespace {

// A route's folder of activities holds at least one ordinary file.
bool holdsActivities(const std::optional<QString>& routeFolder)
{
    return routeFolder && !OrdinaryFiles::find(WinPath::join(*routeFolder, QStringLiteral("*.*"))).isEmpty();
}

bool hasActivities(const QString& key)
{
    return holdsActivities(Library::activityFolder(Library::Activities, key))
        || holdsActivities(ProgramFolder::defaultActivityFolder(Library::Activities, key));
}

bool libraryHoldsRoute(const QString& key)
{
    const auto archive = Library::archive(key);
    return archive && FileSystem::isFile(*archive);
}

// No route to load: the main window shows so and points at the way to one.
Decision blink(Outcome outcome, BlinkingButton target)
{
    ProgramState::current().FlashTarget = target;
    return { outcome, LibraryIndex::NoRouteLoaded, QString(), std::nullopt };
}

} // namespace

Decision decide(const Inputs& inputs)
{
    ProgramState& state = ProgramState::current();
    const Decision refused { Outcome::NoSimulator, std::nullopt, std::nullopt, std::nullopt };
    if (Settings::trainExeMissing()) {
        state.FlashTarget = BlinkingButton::Options;
        return refused;
    }
    state.TrainSimPath = Settings::trainSimPath(QString());
    // Without a real folder the checks below would look, and create folders,
    // wherever the text happens to lead.
    if (!SimulatorFolder::isUsable(state.TrainSimPath) || !FileSystem::isFolder(state.TrainSimPath)) {
        state.FlashTarget = BlinkingButton::Options;
        return refused;
    }
    if (CreateSimFolders(state.TrainSimPath) != SimFoldersResult::Ok)
        return { Outcome::StockRouteMissing, std::nullopt, std::nullopt, std::nullopt };

    const bool libraryFilled = LibraryArchives::holdsOne();
    const QString& caption = inputs.routeNameCaption;
    if (libraryFilled && caption == LibraryIndex::NoRouteLoaded)
        return blink(Outcome::NothingChosen, BlinkingButton::Down);
    if (caption == LibraryIndex::AddSomeRoutes || caption == LibraryIndex::NoRouteLoaded)
        return blink(Outcome::EmptyLibrary, BlinkingButton::Manage);

    const QString indexFile = ProgramFolder::indexFile();
    state.LoadZip = ReadINI(LibraryIndex::Current, LibraryIndex::Zip, LibraryIndex::NoData, indexFile);
    const QString displayName
        = ReadINI(LibraryIndex::Current, LibraryIndex::Temp, LibraryIndex::NoData, indexFile);
    // A selection whose archive has gone from the library (or a stale index)
    // would load nothing: it counts as no selection.
    if (!libraryHoldsRoute(state.LoadZip))
        return libraryFilled ? blink(Outcome::NothingChosen, BlinkingButton::Down)
                             : blink(Outcome::EmptyLibrary, BlinkingButton::Manage);

    Decision decision;
    decision.loadRouteName = displayName;
    // The set-up comes first: a route loaded into a slot never built would
    // leave its own Shapes folder there, taken for the set-up's marker.
    if (FirstRun::setUpWanted(state.TrainSimPath, inputs.trainExeFound)) {
        state.FlashTarget = BlinkingButton::None;
        decision.outcome = Outcome::NotSetUp;
        return decision;
    }
    if (!hasActivities(state.LoadZip)) {
        decision.outcome = Outcome::NoActivities;
        return decision;
    }
    state.FlashTarget = BlinkingButton::None;
    decision.outcome = Outcome::Ready;
    return decision;
}

} // namespace LoadGate
