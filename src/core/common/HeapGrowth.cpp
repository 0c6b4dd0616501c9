#include "core/common/HeapGrowth.h"

#include <malloc.h>

namespace HeapGrowth {

void growInLargeSteps()
{
    constexpr int Step = 8 * 1024 * 1024;
    constexpr int OwnMappingFrom = 4 * 1024 * 1024;
    // mallopt fails only for an unknown parameter; the heaps then grow as before.
    static_cast<void>(::mallopt(M_TOP_PAD, Step));
    static_cast<void>(::mallopt(M_MMAP_THRESHOLD, OwnMappingFrom));
}

} // namespace HeapGrowth
