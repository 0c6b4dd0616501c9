#pragma once

#include <QString>
#include <optional>

// The name a route is shown under, as its track file (".trk") gives it.
namespace RouteDisplayName {

// The text between the brackets of the first "Name (...)" that stands before
// the first "Description", both found in any case, without blanks at either
// end and without double quotes. Nothing when the text has no such name.
std::optional<QString> fromTrackText(const QString& text);

// Line breaks (each run becomes one blank) and NULs taken out: the name
// becomes INI section names, keys and values, where either would cut it.
QString cleaned(const QString& name);

// The route's base display name: from the first track file in its info
// folder, else the route key; cleaned, cut to a length the library index
// reads back whole, without blanks at either end, and without the enclosing
// quotes that reading it back from the index would take off.
QString base(const QString& infoFolder, const QString& routeKey);

} // namespace RouteDisplayName
