#include "core/manager/ImportPass.h"

#include "core/app/ProgramFolder.h"
#include "core/common/Globals.h"
#include "core/common/OrdinaryFiles.h"
#include "core/manager/ChooseRoutePictures.h"
#include "core/manager/ClassifyZips.h"
#include "core/manager/ExtractRoutePieces.h"
#include "core/manager/FileRoutes.h"
#include "core/manager/RestructureWrappedRoutes.h"
#include "core/manager/RouteReport.h"
#include "core/manager/VerifyRouteZips.h"

namespace ImportPass {

namespace {

constexpr int FullBar = 100;

void phases(ImportRun& run, const FakeProgressSwitch& animate, Outcome& outcome)
{
    animate(true);
    ClassifyZips(run);

    run.finalKeys.clear();
    run.progress.setCaption(QStringLiteral("Generating route info..."));
    animate(true);
    run.fakeProgress.reset();
    run.progress.setValue(run.fakeProgress.value());
    RestructureWrappedRoutes(run);

    run.routeZips.clear();
    VerifyRouteZips(run);

    animate(true);
    ExtractRoutePieces(run);

    ChooseRoutePictures(run);
    outcome.routesFiled = FileRoutes(run);
}

} // namespace

Outcome run(ImportRun& run, const FakeProgressSwitch& animate)
{
    const FakeProgressSwitch timer = animate ? animate : [](bool) {};
    Outcome outcome;
    Globals::RouteReportIni = RouteReport::file();

    if (ordinaryFiles(ProgramFolder::file(QStringLiteral("\\downloaded_routes\\*.zip"))).isEmpty()) {
        outcome.noZip = true;
        run.progress.setCaption(Globals::ZipsSetAside ? QStringLiteral("No new routes added.")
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
    // The zips this run made are accounted for: the next run starts its own list.
    Globals::MadeZips.clear();
    if (Globals::RebuildRunning) {
        Globals::RebuildRunning = false;
        Globals::RebuildFinished = true;
        outcome.rebuildHandBack = true;
    }
    return outcome;
}

} // namespace ImportPass
