#include "core/common/TimeZone.h"

#include <cstdlib>

namespace TimeZone {

void pinSystemZone()
{
    // setenv fails only without memory for the value; the zone stays as it was.
    static_cast<void>(::setenv("TZ", ":/etc/localtime", 0));
}

} // namespace TimeZone
