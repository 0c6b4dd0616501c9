#pragma once

#include <QString>
#include <optional>

// What proves which route the load slot holds. A pass hands the slot's saved
// games and activities back in place of the library's own only for the route
// proven to be there: an index restored from a backup, copied from another
// machine or edited by hand may name another, and routes share file names
// (every route ships carspawn.dat; a second version of a route ships every
// name of the first), so a name is never proof.
//
// The proof is the load's own record (LoadSlot::routeRecord): written once
// the route's files and state are in the slot and before the index names
// the route, removed before a load changes the slot for another route, gone
// with the slot at a Clean. A slot loaded before records were kept is proven
// by its content: the files the key's archive places, as its directory
// gives their sizes and CRC-32s.
namespace LoadedRouteProof {

// Records the key as the route whose files and state are in the slot.
[[nodiscard]] bool record(const QString& simulatorFolder, const QString& key);
// Removes the record: the slot is about to change for another route.
[[nodiscard]] bool forget(const QString& simulatorFolder);

// The key the slot's record names; none when there is no record that can be
// read (a slot loaded before records were kept).
std::optional<QString> recordedKey(const QString& simulatorFolder);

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

// The one library route whose archive placed what the slot holds, by
// content; none when no route, or more than one, fits.
std::optional<QString> routePlaced(const QString& simulatorFolder);

} // namespace LoadedRouteProof
