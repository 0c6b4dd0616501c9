#pragma once

#include "core/app/PassNotes.h"
#include "core/loader/StepResult.h"

#include <QString>
#include <QStringList>

#include <functional>

class ProgressSink;

// The load slot built afresh from the simulator's stock files: deleted whole,
// the shipped undo lists put back, its skeleton made and the stock files
// copied in. A Clean does it once the loaded route's state is in the
// library; a load does it first over a slot that holds files of a load this
// program folder cannot show it made. From before the slot goes until it is
// whole again the rebuild is recorded as a Clean whose hand-back is done
// (CleanRecord), with the notes its pass has not shown yet: the slot counts
// as not set up meanwhile, and a rebuild cut short is finished by a Clean,
// which shows them.
namespace SlotRebuild {

// The bar's maximum during the stock copy, sized to the shipped list.
inline constexpr int StockCopyMaximum = 5440;

// The slot's sub-folders, created in this order and letter case.
const QStringList& slotSkeleton();

// Where the pass's bar stands; the stock copy moves it.
struct Bar {
    int value = 0;
    int maximum = 100;
};

// A record of the Clean that cannot be written stops the pass; records that
// cannot be read are named as such.
StepResult recordNotWritten();

// Rebuilds the slot once the index names no loaded route and the slot's
// saved games have left it; repaint runs once the slot is gone and once its
// skeleton stands. The first step that fails stops it, and the record stays.
StepResult rebuild(ProgressSink& sink, Bar& bar, const QString& simulatorFolder, const PassNotes& notes,
    const std::function<void()>& repaint);

} // namespace SlotRebuild
