#include "core/loader/LoadSteps.h"

#include "core/loader/CustomScript.h"
#include "core/loader/RouteCompanions.h"
#include "core/loader/TerrainCache.h"

namespace LoadSteps {

void keepTerrainOfPrevious(const Places& places, const QString& previousKey, ProgressSink& sink)
{
    TerrainCache::keepOfPrevious(places, previousKey, sink);
}

void clearSlotTerrain(const Places& places)
{
    TerrainCache::clearSlot(places);
}

void restoreTerrainOfNew(const Places& places, ProgressSink& sink)
{
    TerrainCache::restoreOfNew(places, sink);
}

void copyRouteCompanions(const Places& places, ProgressSink& sink)
{
    RouteCompanions::copyAll(places, sink);
}

void runCustomScript(const Places& places, ProgressSink& sink)
{
    CustomScript::run(places, sink);
}

} // namespace LoadSteps
