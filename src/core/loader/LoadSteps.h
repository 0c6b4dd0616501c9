#pragma once

#include "core/loader/StepResult.h"

#include <QString>

class ProgressSink;

// The load pass's steps for the terrain cache, the route's companion files
// and its custom script, each called at its place in the pass's order; each
// hands over to the module that does the work. A step whose failure could
// cost the user's state answers a StepResult and the pass stops on it; the
// others count the files they could not deal with, for the finish.
namespace LoadSteps {

struct Places {
    QString simulatorFolder;
    QString slot;
    QString routeKey; // the route being loaded
};

// Keeps the previous route's generated terrain in its cache; the pass calls it
// only while the library still holds that route.
StepResult keepTerrainOfPrevious(const Places& places, const QString& previousKey, ProgressSink& sink);
// Removes the generated terrain files from the slot; the number that stayed.
[[nodiscard]] int clearSlotTerrain(const Places& places);
// Unpacks the new route's terrain cache into the slot, when it has one; the
// number of files that did not arrive.
[[nodiscard]] int restoreTerrainOfNew(const Places& places, ProgressSink& sink);
// The route's activities and saved games, which go back to the library when
// the route leaves the slot.
StepResult copyRouteState(const Places& places, ProgressSink& sink);
// Takes the route's saved games out of the slot again, for a load that stops
// after copying them; false when some stay.
[[nodiscard]] bool withdrawRouteState(const Places& places);
// Consists, track textures, extras and the route's custom files, then the
// slot's Custom and Stuffed folders by file kind; the files that did not
// arrive.
[[nodiscard]] int copyRouteCompanions(const Places& places, ProgressSink& sink);
// The route's custom script, when it has one; the commands that failed.
[[nodiscard]] int runCustomScript(const Places& places, ProgressSink& sink);

} // namespace LoadSteps
