#pragma once

#include "core/loader/LoadPlaces.h"
#include "core/loader/StepResult.h"

class ProgressSink;

// The generated terrain of a route (its "*_e.raw" and "*_n.raw" files), kept
// in the library as routes\terrain_cache\<key>.svc while another route is
// loaded, so the simulator need not generate it again.
namespace TerrainCache {

// Whether keepOfPrevious() will gather terrain files from the slot into a new
// cache (the window shows its notice meanwhile): the route has none, and the
// slot holds terrain.
bool willGather(const LoadPlaces& places, const QString& previousKey);
// Discards the previous route's cache when it is too small, then builds one
// from the slot unless a usable one is left. The slot's terrain is not
// touched: it may go only once this has succeeded.
StepResult keepOfPrevious(const LoadPlaces& places, const QString& previousKey, ProgressSink& sink);
// Deletes the generated terrain files from the slot; the number that stayed.
[[nodiscard]] int clearSlot(const LoadPlaces& places);
// Unpacks the new route's cache into the slot's Tiles folder, when it has
// one; the number of cached files that did not arrive.
[[nodiscard]] int restoreOfNew(const LoadPlaces& places, ProgressSink& sink);

} // namespace TerrainCache
