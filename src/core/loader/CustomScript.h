#pragma once

#include "core/loader/LoadPlaces.h"

class ProgressSink;

// The route's custom script, custom.cst of the script folder scripts.ini names
// for the route, run over the freshly loaded slot.
namespace CustomScript {

// The number of commands that could not do all of their work.
[[nodiscard]] int run(const LoadPlaces& places, ProgressSink& sink);

} // namespace CustomScript
