#include "UnloadAllForms.h"

#include "Forms.h"
#include "ProcessEnder.h"

void UnloadAllForms(bool forceEnd)
{
    for (int i = Forms::count() - 1; i >= 0; --i) {
        // An unload handler may have unloaded windows of its own.
        if (i < Forms::count()) {
            Forms::at(i)->unload();
        }
        if (!forceEnd && Forms::count() > i) {
            return;
        }
    }
    // No file stays open between steps, so there is nothing to close before
    // the end.
    if (forceEnd || Forms::count() > 0) {
        ProcessEnder::endNow();
    }
}

namespace UnloadForms {

bool after(const Form* last)
{
    for (int i = Forms::count() - 1; i >= 0; --i) {
        if (i >= Forms::count()) {
            continue;
        }
        if (Forms::at(i) == last) {
            return true;
        }
        Forms::at(i)->unload();
        if (Forms::count() > i) {
            return false;
        }
    }
    return true;
}

} // namespace UnloadForms
