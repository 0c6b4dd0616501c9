#pragma once

#include "core/manager/ImportRun.h"

// Phase 5: each route of run.finalKeys gets its route picture.
void ChooseRoutePictures(ImportRun& run);
