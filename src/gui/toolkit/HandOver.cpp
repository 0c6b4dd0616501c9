/*
 * Keeps one provider per window in a process-wide table: provide replaces any earlier provider for
 * that window, and load or find on a window never provided returns null.
 */
#include "gui/toolkit/HandOver.h"

#include <QHash>

namespace HandOver {

namespace {

QHash<Window, Provider>& providers()
{
    static QHash<Window, Provider> byWindow;
    return byWindow;
}

} // namespace

void provide(Window window, Provider provider)
{
    providers().insert(window, std::move(provider));
}

Form* load(Window window)
{
    const Provider provider = providers().value(window);
    return provider.load ? provider.load() : nullptr;
}

Form* find(Window window)
{
    const Provider provider = providers().value(window);
    return provider.find ? provider.find() : nullptr;
}

} // namespace HandOver
