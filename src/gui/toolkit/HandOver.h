#pragma once

#include "gui/toolkit/Forms.h"

#include <functional>

// The windows of a higher area that a window hands over to: the Route
// Manager goes back to the main window, the Clean window hands a library
// rebuild to the import window. The areas of gui/ form layers (app above
// manager above checkup and loader), and a window never includes the
// header of a window above its own area: the program names these windows
// once at start-up (HandOverWindows::provide), and so do window tests.
namespace HandOver {

enum class Window {
    Main, // the main window, which the options screen and the Route Manager re-create
    LibraryRebuild, // the import window, which re-imports the kept zips for a Clean
};

struct Provider {
    std::function<Form*()> load; // Forms::load of the window's class
    std::function<Form*()> find; // Forms::find of the window's class
};

void provide(Window window, Provider provider);

template <class T> void provide(Window window)
{
    provide(window, { [] { return Forms::load<T>(); }, [] { return Forms::find<T>(); } });
}

// Loads the window, or hands back the loaded one; nothing when no window
// was provided.
Form* load(Window window);
// The loaded window, if any.
Form* find(Window window);

} // namespace HandOver
