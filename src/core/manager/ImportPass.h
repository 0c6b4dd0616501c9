#pragma once

#include "core/manager/ImportRun.h"

// The whole Add Routes import pass over downloaded_routes: set-up, the no-zip
// outcome, the six phases in order and the common end. The import window runs
// it from its activation.
namespace ImportPass {

struct Outcome {
    bool noZip = false; // nothing to import: the red no-zip caption shows
    int routesFiled = 0;
};

Outcome run(ImportRun& run);

} // namespace ImportPass
