#pragma once

#include "core/manager/ImportRun.h"

// Phase 2: every candidate wrapping exactly one inner zip is rebuilt in
// downloaded_routes as "Sorvn-" + key + ".zip", whose key joins run.routeZips.
void RestructureWrappedRoutes(ImportRun& run);
