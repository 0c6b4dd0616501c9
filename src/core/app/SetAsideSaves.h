#pragma once

#include <QString>
#include <optional>

// The load slot's saves folder set aside (LoadSlot::returnedSavesFolder)
// while a load or a Clean hands its route back: renamed there in one step
// before the index stops naming the route, deleted once it does.
namespace SetAsideSaves {

// Puts back into the slot's saves folder what was set aside of it, at any
// depth, each folder made again when missing; none when that is done, else
// where it stopped. A link, and an entry whose name no library file can take
// (entryPath), always comes back: no hand-back takes it to the library.
// Files come back only when asked; one whose name the slot's folder holds
// again keeps its place (a game saved since then).
[[nodiscard]] std::optional<QString> putBack(const QString& simulatorFolder, bool filesToo);

// Finishes what a pass cut short in between left: the folder's files go
// when the index no longer names a loaded route (they are in the library),
// and otherwise come back into the slot's saves folder, as the user's own
// links and the entries no library file can take do either way. True when
// no set-aside folder is left.
[[nodiscard]] bool settle(const QString& simulatorFolder, const QString& loadedKey);

} // namespace SetAsideSaves
