#pragma once

#include "core/manager/ImportRun.h"

#include <functional>

// The whole Add Routes import pass over downloaded_routes: set-up, the no-zip
// outcome, the six phases in order and the common end. The import window runs
// it from its activation.
namespace ImportPass {

struct Outcome {
    bool noZip = false; // nothing to import: the red no-zip caption shows
    int routesFiled = 0;
    // The pass ran for the Clean window's rebuild, which takes over again
    // instead of the window's OK.
    bool rebuildHandBack = false;
};

// Switches the window's animation of run.fakeProgress on and off.
using FakeProgressSwitch = std::function<void(bool on)>;

Outcome run(ImportRun& run, const FakeProgressSwitch& animate = {});

} // namespace ImportPass
