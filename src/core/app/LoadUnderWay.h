#pragma once

#include "core/app/PassNotes.h"

#include <QString>
#include <optional>

// The record of a load under way, ProgramFolder::loadRecord(). The load
// writes it once it knows what became of the previous route's state, before
// that state leaves the slot, and removes it once its finish shows its
// notes. What a load cut short leaves in it, the next load or Clean reads:
// - the notes that load would have shown (where the games went), which the
//   next pass shows in its own finish;
// - the identities of the loads whose records (LoadedRouteProof) the slot
//   holds while no index names them: the previous load, proven, from when
//   the index stops naming it until its record goes, and this load, from
//   when its record is written until the index names it. A slot whose
//   record carries either was filled by this program folder.
namespace LoadUnderWay {

struct Record {
    QString routeKey; // the route being loaded
    QString loadId;
    // The load the slot was proven to hold, which this one replaces; empty
    // for none.
    QString replacedKey;
    QString replacedId;
    PassNotes notes;
};

// Writes the record; with notes, on the disk when it answers true. Without,
// it is rewritten in place, unsynced (FileSystem::writeRecord): an ordinary
// load pays for no flush.
[[nodiscard]] bool write(const Record& record);

// The record of a load cut short; nothing when there is none or it cannot be
// read.
std::optional<Record> read();

// Its notes were shown; true when no record is left.
[[nodiscard]] bool remove();

} // namespace LoadUnderWay
