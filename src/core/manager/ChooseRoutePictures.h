#pragma once

#include "core/manager/ImportRun.h"

#include <functional>

// The minute of the hour and the random number that go into the name of a
// picture converted to JPEG; the clock and QRandomGenerator when left empty.
struct PictureNaming {
    std::function<int()> minute;
    std::function<int(int lo, int hi)> random; // a whole number from lo to hi
};

namespace ChooseRoutePictures {

// Phase 5: each route of run.finalKeys gets its route picture.
void run(ImportRun& run, const PictureNaming& naming = {});

} // namespace ChooseRoutePictures
