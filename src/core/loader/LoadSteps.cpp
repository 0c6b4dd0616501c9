#include "core/loader/LoadSteps.h"

namespace LoadSteps {

void keepTerrainOfPrevious(const Places&, const QString&, ProgressSink&) { }

void clearSlotTerrain(const Places&) { }

void restoreTerrainOfNew(const Places&, ProgressSink&) { }

void copyRouteCompanions(const Places&, ProgressSink&) { }

void runCustomScript(const Places&, ProgressSink&) { }

} // namespace LoadSteps
