#pragma once

#include <QString>

// The load slot's saves folder set aside (LoadSlot::returnedSavesFolder)
// while a load or a Clean hands its route back: renamed there in one step
// before the index stops naming the route, deleted once it does.
namespace SetAsideSaves {

// Finishes what a pass cut short in between left: the folder goes when the
// index no longer names a loaded route (its games are in the library), and
// otherwise its games come back into the slot's saves folder, games saved
// since then keeping their place. True when no set-aside folder is left.
[[nodiscard]] bool settle(const QString& simulatorFolder, const QString& loadedKey);

} // namespace SetAsideSaves
