#include "core/loader/TerrainCache.h"

namespace TerrainCache {

void keepOfPrevious(const LoadSteps::Places&, const QString&, ProgressSink&) { }

void clearSlot(const LoadSteps::Places&) { }

void restoreOfNew(const LoadSteps::Places&, ProgressSink&) { }

} // namespace TerrainCache
