#include "ProcessEnder.h"

#include <cstdlib>

namespace {
ProcessEnder::Ender& installedEnder()
{
    static ProcessEnder::Ender ender;
    return ender;
}
} // namespace

void ProcessEnder::endNow()
{
    if (installedEnder()) {
        installedEnder()();
        return;
    }
    // Every file is written whole within one step, so there is nothing to
    // flush: leaving without unwinding the event loops is safe.
    std::exit(0);
}

void ProcessEnder::setEnder(Ender ender)
{
    installedEnder() = std::move(ender);
}
