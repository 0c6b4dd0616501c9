#include "core/app/StartupSequence.h"

StartupOutcome StartupSequence::run(const StartupInputs&)
{
    return {};
}
