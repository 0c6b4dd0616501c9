#pragma once

#include "core/common/CopyAllFiles.h"
#include "core/loader/LoadPlaces.h"

class ProgressSink;

// The copies that fill the slot with the route's own state from the library
// after its archive is in place. They make no backups and are not listed for
// undo: the next load hands them back to the library instead.
namespace RouteCompanions {

// Which copy of the route's state stopped the load, and why.
struct [[nodiscard]] StateCopy {
    // "the activities of X could not be copied into the load slot"; empty
    // when both copies completed.
    QString failedCopy;
    int error = 0; // the errno of its first file that did not arrive

    bool ok() const { return failedCopy.isEmpty(); }
};

// The route's activities, then its saved games: the state that is handed
// back to the library when the route leaves the slot, so a copy that did not
// complete stops the load before the route is recorded as loaded.
StateCopy copyState(const LoadPlaces& places, ProgressSink& sink);

// The rest, in the load's order after the saved games: consists, track
// textures, extras, custom files, the Custom and Stuffed folders. The number
// of files that did not arrive.
[[nodiscard]] int copyAll(const LoadPlaces& places, ProgressSink& sink);

// "Transferring activity data...": the shipped default activities of the
// route, then the library's activities, services, paths and traffic, which
// replace defaults of the same name; the bar is full afterwards. Counts the
// files that did not arrive.
CopyAllFilesResult copyActivities(const LoadPlaces& places, ProgressSink& sink);

// The route's saved games, and the files and folders kept beside them, from
// the library into the simulator's saves folder of the slot. On failure the
// files that arrived are taken out again.
CopyAllFilesResult copySavedGames(const LoadPlaces& places);

// Takes the route's saved games and their files out of the simulator's saves
// folder again, for a load that stops after copying them; false when some
// stay.
[[nodiscard]] bool withdrawSavedGames(const LoadPlaces& places);

// "Transferring path data...": the route's consists into the simulator's
// consists folder. A name the simulator already has, or one set aside there
// for missing rolling stock, is left alone; ProgramState's ConsistInstalled tells
// whether any was installed.
[[nodiscard]] int installConsists(const LoadPlaces& places, ProgressSink& sink);

// The plain and snow track textures of the stock route USA1 over the slot's,
// their folders made when missing.
[[nodiscard]] int copyTrackTextures(const LoadPlaces& places);

// The simulator-wide extras tree over the slot.
[[nodiscard]] int copyExtras(const LoadPlaces& places);

// The route's custom files from the library, except its Extras folder.
[[nodiscard]] int copyCustomFiles(const LoadPlaces& places);

// The loose files of the archive's Custom and Stuffed folders, sent by kind
// into the slot's shape, sound and texture folders; Stuffed\Root goes to the
// route root.
[[nodiscard]] int distributeLooseFiles(const LoadPlaces& places);

} // namespace RouteCompanions
