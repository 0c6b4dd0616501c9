#include "core/loader/CustomScript.h"

namespace CustomScript {

void run(const LoadSteps::Places&, ProgressSink&) { }

} // namespace CustomScript
