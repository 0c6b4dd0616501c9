#pragma once

#include "core/manager/ImportRun.h"

namespace FileRoutes {

// Phase 6: the accepted zips become library archives with their index,
// scripts and report entries; the downloads and the run's own intermediate
// zips go. Shows the finishing caption and colour; returns the number of
// routes filed.
int run(ImportRun& run);

} // namespace FileRoutes
