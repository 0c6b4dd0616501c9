#pragma once

#include <QString>
#include <optional>

// The record of a Clean under way, ProgramFolder::cleanRecord(). The Clean
// writes it once it knows where the loaded route's state goes back to, again
// once the state is in the library, the index names no loaded route and the
// slot's saves folder is gone, and removes it once the slot is rebuilt whole.
// A Clean cut short in between may leave a slot that lacks any of the
// simulator's files: while the record names the slot's simulator, the slot
// counts as not set up (LoadSlot::isSetUp), so no load runs over it before a
// Clean has finished the work. That Clean knows what the one cut short did:
// it does not hand back what is left of the slot a second time, and says what
// the other would have said of its hand-back.
namespace CleanRecord {

enum class Stage {
    // The state is going back to the library; the slot is untouched.
    HandingBack,
    // The index names no loaded route and the slot's saved games are gone:
    // what is left is deleting the slot and building it afresh.
    Recorded,
};

// What the Clean's finish tells of the hand-back: the route the index lost
// track of, what the library kept beside the slot's state, and the files
// the hand-back passed over.
struct Notes {
    QString unrecorded;
    QString notHandedBack;
    QString libraryKept;
};

struct Record {
    Stage stage = Stage::HandingBack;
    Notes notes;
};

// Writes the record, on the disk when it answers true.
[[nodiscard]] bool write(const QString& simulatorFolder, const Record& record);

// A Clean of the simulator's slot was cut short, or the record cannot be
// read (then one may have been).
bool underWay(const QString& simulatorFolder);

// The record of a Clean of the simulator's slot cut short; nothing when
// there is none or it cannot be read.
std::optional<Record> of(const QString& simulatorFolder);

// The slot is whole again; true when no record is left.
[[nodiscard]] bool remove();

} // namespace CleanRecord
