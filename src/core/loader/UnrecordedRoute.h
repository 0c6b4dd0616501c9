#pragma once

#include "core/loader/StepResult.h"

#include <QString>
#include <optional>

// The route the load slot holds while the library index names none: its
// [Current] Loaded was lost with a line, a section or the whole file. What
// the user built up while driving it (saved games, activities, paths,
// services, traffic) is not the slot's to delete: a load or a Clean hands it
// back under the route key the undo list tells, or else keeps it in a folder
// of the library's own.
namespace UnrecordedRoute {

struct Found {
    // The route key whose archive placed every file current.hvl names in
    // the slot; none when no key, or more than one, fits.
    std::optional<QString> key;
    // The slot holds saved games or activity files that the library does not
    // hold byte for byte under that key (as its own or as shipped defaults):
    // every one of them when there is no key. A load stopped after handing
    // its route back, or while copying the new route's state in, leaves only
    // such copies.
    bool holdsState = false;
};

// What a pass did with the state of a route the slot held while the index
// named none.
struct Kept {
    StepResult step = StepResult::done();
    QString key; // the route it is to be handed back as, when one could be told
    QString keptIn; // that key, or the folder below the program folder
    QString note; // for the finish; empty when there was nothing to keep
};

// With a route key to tell and state the library lacks, the route is
// recorded as loaded again, for the pass to hand it back as the previous
// route; without a key, its state is set aside in the library. Either way its
// saved games leave the slot, so that they are never handed back under the
// key of the route loaded next.
Kept keep(const QString& simulatorFolder);

// Looks at the slot's state first, and reads the library's archives only
// when there is some.
Found find(const QString& simulatorFolder);

// Copies the slot's saved games and activity folders durably into a new
// folder in Library::unclaimedFolder(), named by the date and time; its
// path, or none when a copy failed (the slot is untouched then, and so is
// any folder kept before).
std::optional<QString> setAside(const QString& simulatorFolder);

} // namespace UnrecordedRoute
