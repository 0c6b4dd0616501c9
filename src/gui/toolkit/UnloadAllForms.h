#pragma once

class Form;

// Unloads every loaded window, the most recently loaded first. Unless
// forceEnd, it stops at the first window that refuses: the windows loaded
// after it are gone, it and the older ones stay and the process goes on.
// With forceEnd, or when windows remain after the loop, the process ends at
// once (ProcessEnder); when none remains it ends as soon as the event in
// progress returns.
void UnloadAllForms(bool forceEnd);

namespace UnloadForms {

// The same walk, stopping at `last` without unloading it: the unload handler
// of a window that unloads itself clears away the windows loaded after it.
// False when one of them refused.
bool after(const Form* last);

} // namespace UnloadForms
