#pragma once

#include "core/loader/StepResult.h"

#include <QString>
#include <optional>

// The route the load slot holds while the library index does not record it:
// its [Current] Loaded was lost with a line, a section or the whole file, or
// names a route whose files the slot does not hold (edited to another route,
// or a key with no archive). What the user built up while driving it (saved
// games, activities, paths, services, traffic) is not the slot's to delete,
// nor another route's to be replaced with: a load or a Clean adds it to the
// library's folders of the route current.hvl tells for certain, or else keeps
// it in a folder of the library's own.
namespace UnrecordedRoute {

struct Found {
    // The one route key whose archive placed exactly the files current.hvl
    // names in the slot, next to what that route's custom script may place;
    // none when no key, or more than one, fits.
    std::optional<QString> key;
    // The slot holds saved games or activity files that the library does not
    // hold byte for byte under that key (as its own or as shipped defaults):
    // every one of them when there is no key. A load stopped after handing
    // its route back, or while copying the new route's state in, leaves only
    // such copies. A slot folder that cannot be listed may hold some.
    bool holdsState = false;
};

// What a pass hands back before it empties the slot.
struct Kept {
    StepResult step = StepResult::done();
    // The route whose state the pass hands back: the one the index records,
    // or the one current.hvl told; LibraryIndex::NoData for none.
    QString key;
    // The told route's state is added to the library's (PreviousRoute::
    // mergeBack), never put in its place.
    bool merge = false;
    QString keptIn; // the told key, or the folder below the program folder
    QString note; // for the finish; empty when the index was right or nothing was kept
};

// With the route the index names in the slot, that route is handed back as
// always. Otherwise, with a route key to tell and state the library lacks,
// the pass is to merge the state back under that key; without a key, the
// state is set aside in the library (or found kept there by a pass cut short
// before). Either way the saved games leave the slot, so that they are never
// handed back under the key of the route loaded next, and the index stops
// naming a route the slot does not hold.
Kept keep(const QString& simulatorFolder, const QString& loadedKey);

// Looks at the slot's state first, and reads the library's archives only
// when there is some.
Found find(const QString& simulatorFolder);

// Copies the slot's saved games and activity folders durably into a new
// folder in Library::unclaimedFolder(), named by the date and time; its
// path, or none when a copy failed (the slot is untouched then, and so is
// any folder kept before).
std::optional<QString> setAside(const QString& simulatorFolder);

} // namespace UnrecordedRoute
