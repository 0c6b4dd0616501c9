#pragma once

#include "core/loader/LoadPlaces.h"

#include <QString>
#include <QStringList>
#include <optional>

// Which route the load slot holds. A pass hands the slot's saved games and
// activities back in place of the library's own only for the very load the
// library index records: an index restored from a backup, copied from
// another machine or edited by hand may name another route, a record may be
// left behind after something else changed the slot, and routes share file
// names and sizes (every route ships carspawn.dat; a second version of a
// route ships every name of the first), so neither a name nor a content that
// fits an archive is proof.
//
// The proof is the load's own record (LoadSlot::routeRecord), written once
// the route's files and state are in the slot: the key, an identity drawn
// afresh for that load, which the index records beside the key
// (LoadedInIndex) in the write that names the route, and every file the
// load placed with its size as the load left it, but for the files the
// simulator's editors change (activities, paths, services, traffic) and
// generated terrain. Without proof the slot's state is added to a route's,
// and that route is told by what the slot holds (routeTold).
namespace LoadedRouteProof {

// A fresh identity for a load, drawn before it changes the slot.
QString newLoadId();
// Records the load of places.routeKey, whose files and state are in the
// slot: the archive's files it placed (paths relative to the slot) and the
// files the key's custom script places, each that the slot holds as an
// ordinary file, at its size, under the load's identity, which the index then
// records beside the key; and what it lent the slot of the route's state
// (LentState). False when the record cannot be written.
[[nodiscard]] bool record(const LoadPlaces& places, const QStringList& archivePlaced, const QString& loadId);
// Removes the record: the slot is about to change for another route.
[[nodiscard]] bool forget(const QString& simulatorFolder);

enum class Proof {
    Proven, // the slot holds the very load the index records
    Unrecorded, // the slot holds no record of a load with an identity: none,
                // or one an earlier version wrote
    Unproven, // the record is of another load than the index records, or the
              // slot no longer holds every file it lists at its size
};

// Whether the slot holds the load the index records of the key: the
// record names the key (case-blind, as keys name files) and the index's
// LoadId, and every file it lists is in the slot at its size (each folder
// listed once, no file read).
Proof proof(const QString& simulatorFolder, const QString& loadedKey);
// The same for the load of the key with that identity, whatever the index
// records: a load cut short before the index named it.
Proof proof(const QString& simulatorFolder, const QString& key, const QString& loadId);

// The route whose state the slot holds when nothing proves it; the state is
// added to that route's, never put in its place. In this order: the route
// the slot's record names while the slot holds every file it lists; the one
// library route whose archive placed what the slot holds (placedBy); the
// named route when its archive is gone or unreadable and the library keeps
// its folders; the one route whose load the undo list tells by its names
// alone; the route a record names that the slot no longer holds as listed,
// or an earlier version's record names. Each only while the library keeps
// something of the route. None when none of these tells one route.
std::optional<QString> routeTold(const QString& simulatorFolder, const QString& loadedKey);

enum class Content {
    Placed, // the slot holds the files the key's archive places
    NotPlaced, // a file the archive places is missing or differs, or the
               // undo list names a file neither the archive nor the key's
               // custom script places
    Unknown, // the key's archive is not in the library or cannot be read
};

// Whether the slot holds the files the key's archive places, each with the
// size and CRC-32 of its entry. Files a driver's editors change (activities,
// paths, services, traffic, which the hand-back takes), files the custom
// script places over the archive's, and generated terrain (never taken from
// the archive) are not compared.
Content placedBy(const QString& simulatorFolder, const QString& key);

} // namespace LoadedRouteProof
