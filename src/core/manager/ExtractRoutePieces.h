#pragma once

#include "core/manager/ImportRun.h"

namespace ExtractRoutePieces {

// Phase 4: each accepted route's info documents, activities, services, paths,
// traffic, consists and pictures go flat into the library's folders; its key
// joins run.finalKeys.
void run(ImportRun& run);

} // namespace ExtractRoutePieces
