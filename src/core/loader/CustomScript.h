#pragma once

#include "core/loader/LoadSteps.h"

class ProgressSink;

// The route's custom script, custom.cst of the script folder scripts.ini names
// for the route, run over the freshly loaded slot.
namespace CustomScript {

void run(const LoadSteps::Places& places, ProgressSink& sink);

} // namespace CustomScript
