#pragma once

#include "core/loader/StepResult.h"

#include <QString>

// The route the load slot holds while the library index does not record it
// or the slot is not proven to hold the route it records: its [Current]
// Loaded was lost with a line, a section or the whole file, or names a route
// whose files the slot does not hold (restored from a backup, copied from
// another machine, edited to another route, or a key with no archive). What
// the user built up while driving it (saved games, activities, paths,
// services, traffic) is not the slot's to delete, nor another route's to be
// replaced with: a load or a Clean adds it to the library's folders of the
// route the slot is found to hold, or else keeps it in a folder of the
// library's own.
namespace UnrecordedRoute {

// What a pass hands back before it empties the slot.
struct Kept {
    StepResult step = StepResult::done();
    // The route whose state the pass hands back: the one the index records,
    // when proven, or the one told; LibraryIndex::NoData for none.
    QString key;
    // The state is added to the library's (PreviousRoute::mergeBack), never
    // put in its place: the told route's, and the proven load's whose record
    // does not say what it lent.
    bool merge = false;
    QString keptIn; // the told key, or the folder below the program folder
    QString note; // for the finish; empty when the index was right or nothing was kept
};

// With the load the index records proven to be in the slot
// (LoadedRouteProof::proof), that route is handed back as always, against
// what its load lent (LentState); a record that does not say that, which an
// earlier version wrote, has the state merged back, and the note says so
// once. Otherwise,
// with a route to tell (LoadedRouteProof::routeTold) and state the library
// lacks, the pass is to merge the state back under that route's key; without
// one, the state is set aside in the library (or found kept there by a pass
// cut short before). Either way the saved games leave the slot, so that they
// are never handed back under the key of the route loaded next, and the
// index stops naming a route the slot is not proven to hold. The note says
// which: a slot without a record of this version's load (one an earlier
// version loaded) is merged once, and says so.
Kept keep(const QString& simulatorFolder, const QString& loadedKey);

} // namespace UnrecordedRoute
