#pragma once

#include "core/manager/ImportRun.h"

namespace VerifyRouteZips {

// Phase 3: every zip now in downloaded_routes is listed again; those holding a
// track file (and not patching a stock route) fill run.routeZips, the rest
// are set aside: as damaged those none of whose files would extract.
void run(ImportRun& run);

} // namespace VerifyRouteZips
