#include "core/loader/LoadSteps.h"

#include "core/loader/RouteCompanions.h"

namespace LoadSteps {

void keepTerrainOfPrevious(const Places&, const QString&, ProgressSink&) { }

void clearSlotTerrain(const Places&) { }

void restoreTerrainOfNew(const Places&, ProgressSink&) { }

void copyRouteCompanions(const Places& places, ProgressSink& sink)
{
    RouteCompanions::copyActivities(places, sink);
    RouteCompanions::copySavedGames(places);
}

void runCustomScript(const Places&, ProgressSink&) { }

} // namespace LoadSteps
