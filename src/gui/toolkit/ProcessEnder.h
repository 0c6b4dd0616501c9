#pragma once

#include <functional>

// Ends the process at once, the way the product's End statement does: nothing
// of the caller runs afterwards. Tests install an ender that only records.
class ProcessEnder {
public:
    using Ender = std::function<void()>;

    static void endNow();
    // An empty ender restores the default, which exits the process.
    static void setEnder(Ender ender);
};
