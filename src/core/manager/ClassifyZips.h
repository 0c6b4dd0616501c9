#pragma once

#include "core/manager/ImportRun.h"

namespace ClassifyZips {

// Phase 1: every downloaded zip is kept in original_zips\Installed and either set aside
// (damaged, several inner zips, a program inside) or kept as a route candidate
// in run.routeZips.
void run(ImportRun& run);

} // namespace ClassifyZips
