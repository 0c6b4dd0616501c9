/*
 * Forwards each load step to the module that does its work and returns that module's answer
 * unchanged. The terrain steps go to TerrainCache, the state and companion steps to
 * RouteCompanions, and the script to CustomScript.
 */
#include "core/loader/LoadSteps.h"

#include "core/loader/CustomScript.h"
#include "core/loader/RouteCompanions.h"
#include "core/loader/TerrainCache.h"

namespace LoadSteps {

StepResult keepTerrainOfPrevious(const Places& places, const QString& previousKey, ProgressSink& sink)
{
    return TerrainCache::keepOfPrevious(places, previousKey, sink);
}

int clearSlotTerrain(const Places& places)
{
    return TerrainCache::clearSlot(places);
}

int restoreTerrainOfNew(const Places& places, ProgressSink& sink)
{
    return TerrainCache::restoreOfNew(places, sink);
}

StepResult copyRouteState(const Places& places, ProgressSink& sink)
{
    return RouteCompanions::copyState(places, sink);
}

// Only the saved games are taken back here, not the activities copyRouteState also placed.
bool withdrawRouteState(const Places& places)
{
    return RouteCompanions::withdrawSavedGames(places);
}

int copyRouteCompanions(const Places& places, ProgressSink& sink)
{
    return RouteCompanions::copyAll(places, sink);
}

int runCustomScript(const Places& places, ProgressSink& sink)
{
    return CustomScript::run(places, sink);
}

} // namespace LoadSteps
