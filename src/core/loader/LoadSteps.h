#pragma once

#include <QString>

class ProgressSink;

// The load pass's steps for the terrain cache, the route's companion files
// and its custom script, each called at its place in the pass's order; each
// hands over to the module that does the work.
namespace LoadSteps {

struct Places {
    QString simulatorFolder;
    QString slot;
    QString routeKey; // the route being loaded
};

// Keeps the previous route's generated terrain in its cache; the pass calls it
// only while the library still holds that route.
void keepTerrainOfPrevious(const Places& places, const QString& previousKey, ProgressSink& sink);
// Removes the generated terrain files from the slot.
void clearSlotTerrain(const Places& places);
// Unpacks the new route's terrain cache into the slot, when it has one.
void restoreTerrainOfNew(const Places& places, ProgressSink& sink);
// Activities, consists, saved games, track textures, extras and the route's
// custom files, then the slot's Custom and Stuffed folders by file kind.
void copyRouteCompanions(const Places& places, ProgressSink& sink);
// The route's custom script, when it has one.
void runCustomScript(const Places& places, ProgressSink& sink);

} // namespace LoadSteps
