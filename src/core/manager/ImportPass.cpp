#include "core/manager/ImportPass.h"

#include "core/app/Layout.h"
#include "core/app/LeftTemporaries.h"
#include "core/common/FileSystem.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/ProgramState.h"
#include "core/common/WinPath.h"
#include "core/manager/ChooseRoutePictures.h"
#include "core/manager/ClassifyZips.h"
#include "core/manager/DownloadedZips.h"
#include "core/manager/ExtractRoutePieces.h"
#include "core/manager/FileRoutes.h"
#include "core/manager/InstallerZipRebuild.h"
#include "core/manager/MadeZips.h"
#include "core/manager/RestructureWrappedRoutes.h"
#include "core/manager/RouteReport.h"
#include "core/manager/VerifyRouteZips.h"

#include <utility>

namespace ImportPass {

namespace {

constexpr int FullBar = 100;

void phases(ImportRun& run, const FakeProgressSwitch& animate, Outcome& outcome)
{
    animate(true);
    ClassifyZips::run(run);

    run.finalKeys.clear();
    run.progress.setCaption(QStringLiteral("Generating route info..."));
    animate(true);
    run.fakeProgress.reset();
    run.progress.setValue(run.fakeProgress.value());
    RestructureWrappedRoutes::run(run);

    run.routeZips.clear();
    VerifyRouteZips::run(run);

    animate(true);
    ExtractRoutePieces::run(run);

    ChooseRoutePictures::run(run);
    outcome.routesFiled = FileRoutes::run(run);
}

// What a run cut short made is cleared before this one goes on (the
// pre-pass did so too, but its failure shows only here), and so are the
// temporaries a killed run's moves, copies and extractions left in the
// downloads, the kept and set-aside zips and the library, wherever the user
// keeps them, and those of the index and lists it was writing in the
// settings folder and misc_info. Clean's rebuild of the library runs no
// pre-pass, so its self-extractors among the kept originals are converted
// here, else they would be refused as manual installs. A self-extractor the
// disk kept from being converted is no manual install either: it waits for
// a later run.
void prepare(ImportRun& run)
{
    if (!MadeZips::recover())
        run.fail(QStringLiteral("Could not clear what an earlier run left."));
    QStringList stayedIn = LeftTemporaries::removeFromLinkableFolders();
    if (FileSystem::removeTemporaryFiles(ProgramFolder::settingsFolder(), true) > 0)
        stayedIn.append(ProgramFolder::settingsFolder());
    if (!stayedIn.isEmpty())
        run.fail(QStringLiteral("Could not delete the temporary files an earlier run left in ")
            + stayedIn.first() + u'.');
    ProgramState& state = ProgramState::current();
    QList<HeldBackZip> unconverted = std::exchange(state.UnconvertedZips, {});
    if (state.RebuildRunning)
        unconverted += InstallerZipRebuild::rebuildAll(run.progress);
    for (const HeldBackZip& zip : std::as_const(unconverted))
        run.holdBack(zip.key, zip.reason);
    DownloadedZips::settleKeys();
}

} // namespace

Outcome run(ImportRun& run, const FakeProgressSwitch& animate)
{
    ProgramState& state = ProgramState::current();
    const FakeProgressSwitch timer = animate ? animate : [](bool) {};
    Outcome outcome;
    state.RouteReportIni = RouteReport::file();
    prepare(run);

    if (OrdinaryFiles::find(WinPath::join(ProgramFolder::downloadsFolder(), QStringLiteral("*.zip")))
            .isEmpty()) {
        outcome.noZip = true;
        run.progress.setCaption(state.ZipsSetAside ? QStringLiteral("No new routes added.")
                                                   : QStringLiteral("No new routes found."));
        run.progress.setBarColor(BarColor::Red);
    } else {
        phases(run, timer, outcome);
    }

    // The common end of every run.
    run.finalKeys.clear();
    run.routeZips.clear();
    timer(false);
    run.progress.setValue(FullBar);
    // A zip this run made and held back stays known as its own.
    if (!MadeZips::forgetSettled())
        run.fail(QStringLiteral("Could not save the list of the zips this run made."));
    if (!run.saveReport())
        run.fail(QStringLiteral("Could not save the report of this run."));
    if (!run.failure.isEmpty()) {
        run.progress.setBarColor(BarColor::Red);
        run.progress.setCaption(run.failure);
    }
    if (state.RebuildRunning) {
        state.RebuildRunning = false;
        state.RebuildFinished = true;
        outcome.rebuildHandBack = true;
    }
    return outcome;
}

} // namespace ImportPass
