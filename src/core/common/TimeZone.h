#pragma once

// The process's local time zone.
namespace TimeZone {

// With TZ unset, the C library checks /etc/localtime again at every local
// time conversion, and libzip converts every entry's time when it opens a
// zip: 20,000 status calls for a route of 20,000 files. Naming that file as
// the zone keeps the same zone and lets the library read it once; a zone
// the user set is left alone. A change of the system's zone is then seen at
// the next start. Called first in main, before any thread runs.
void pinSystemZone();

} // namespace TimeZone
