#pragma once

#include "core/app/PassNotes.h"

#include <QString>
#include <optional>

// The records of Cleans under way, ProgramFolder::cleanRecord(): one section
// per simulator whose slot a Clean is rebuilding, naming the simulator folder
// as it was spelt then. A record belongs to the folder that spelling leads
// to (SimulatorFolder::identity), so every spelling of one simulator finds
// it and another simulator's Clean leaves it alone. The file an earlier
// version wrote, with its one record, reads as one of these.
//
// The Clean writes its simulator's record once it knows where the loaded
// route's state goes back to, again once the state is in the library, the
// index names no loaded route and the slot's saves folder is gone, and
// removes it once the slot is rebuilt whole. A load that builds the slot
// afresh (SlotRebuild) writes it as a Clean in its Recorded stage. A Clean
// or a rebuild cut short in between may leave a slot that lacks any of the
// simulator's files: while a record names the slot's simulator, the slot
// counts as not set up (LoadSlot::isSetUp), so no load runs over it before a
// Clean has finished the work. That Clean knows what the one cut short did:
// it does not hand back what is left of the slot a second time, and says
// what the other would have said of its hand-back.
namespace CleanRecord {

enum class Stage {
    // The state is going back to the library; the slot is untouched.
    HandingBack,
    // The index names no loaded route and the slot's saved games are gone:
    // what is left is deleting the slot and building it afresh.
    Recorded,
};

// What the Clean's finish tells of the hand-back.
using Notes = PassNotes;

struct Record {
    Stage stage = Stage::HandingBack;
    Notes notes;
};

// The records can be read, or there are none. A Clean does not replace
// records it cannot read: they may tell of another simulator's Clean cut
// short.
bool readable();

// What the bar says of records that cannot be read: the file, and what the
// user can do.
QString unreadable();

// Writes the simulator's record and keeps the others, on the disk when it
// answers true; false too when the records cannot be read.
[[nodiscard]] bool write(const QString& simulatorFolder, const Record& record);

// A Clean of the simulator's slot was cut short, or the records cannot be
// read (then one may have been).
bool underWay(const QString& simulatorFolder);

// The record of a Clean of the simulator's slot cut short; nothing when
// there is none or the records cannot be read.
std::optional<Record> of(const QString& simulatorFolder);

// The slot is whole again: the simulator's record goes, the others stay,
// and the file goes with the last. True when none of its records is left.
[[nodiscard]] bool remove(const QString& simulatorFolder);

} // namespace CleanRecord
