#pragma once

#include "core/manager/ImportRun.h"

namespace RestructureWrappedRoutes {

// Phase 2: every candidate wrapping exactly one inner zip is rebuilt in
// downloaded_routes as "Sorvn-" + key + ".zip", whose key joins run.routeZips
// and the list of MadeZips; the download goes once the rebuilt zip is complete.
// A candidate whose zips cannot be read is set aside as a damaged zip; one
// whose rebuild the disk failed is held back, its download kept for a later
// run.
void run(ImportRun& run);

} // namespace RestructureWrappedRoutes
