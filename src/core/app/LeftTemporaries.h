#pragma once

#include <QString>
#include <QStringList>

// What a killed run of the program left: the temporaries its whole-file
// writes, copies and archive reads rename into place
// (FileSystem::isTemporaryName). Each pass sweeps the folders it writes
// before it starts; a kill followed by a pass of another kind would leave a
// temporary until a pass of its own kind ran, so the start-up sweeps them
// all while no pass is under way.
namespace LeftTemporaries {

// Deletes every temporary in the program folder, wherever it lies, and in
// the load slot, the slot's saves folder and the consists folder of the
// simulator folder the settings name, when they name a usable one. Links
// are not followed, except those that stand in the place of the folders
// removeFromLinkableFolders sweeps. The number of temporaries that stayed.
[[nodiscard]] int removeAll();

// Deletes every temporary in the folders a user may keep elsewhere
// (ProgramFolder::linkableFolders), each swept where it lies, through the
// link that stands in its place: a move across disks leaves its copy there.
// A folder two links lead to is swept once, a whole one with all below it;
// a link found inside a folder is not followed. The folders in which some
// stayed.
[[nodiscard]] QStringList removeFromLinkableFolders();

} // namespace LeftTemporaries
