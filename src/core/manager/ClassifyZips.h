#pragma once

#include "core/manager/ImportRun.h"

// Phase 1: every downloaded zip is kept in original_zips\Installed and either set aside
// (damaged, several inner zips, a program inside) or kept as a route candidate
// in run.routeZips.
void ClassifyZips(ImportRun& run);
