#pragma once

#include "core/loader/LoadSteps.h"

class ProgressSink;

// The generated terrain of a route (its "*_e.raw" and "*_n.raw" files), kept
// in the library as routes\terrain_cache\<key>.svc while another route is
// loaded, so the simulator need not generate it again.
namespace TerrainCache {

// The route's cache file; empty when the key cannot name a file there.
QString file(const QString& routeKey);
// Discards the previous route's cache when it is too small, then tells
// whether keepOfPrevious() will gather terrain files from the slot into a
// new one (the window shows its notice meanwhile).
bool willGather(const LoadSteps::Places& places, const QString& previousKey);
// Builds the previous route's cache from the slot unless a usable one exists.
void keepOfPrevious(const LoadSteps::Places& places, const QString& previousKey, ProgressSink& sink);
// Deletes the generated terrain files from the slot.
void clearSlot(const LoadSteps::Places& places);
// Unpacks the new route's cache into the slot's Tiles folder, when it has one.
void restoreOfNew(const LoadSteps::Places& places, ProgressSink& sink);

} // namespace TerrainCache
