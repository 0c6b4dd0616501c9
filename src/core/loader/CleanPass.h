#pragma once

#include "core/loader/SlotRebuild.h"

#include <QString>

#include <functional>

class ProgressSink;

// Clean: settles a make-permanent run that was cut short, then builds the
// load slot afresh from the simulator's stock files (SlotRebuild) after
// handing the loaded route's state back to the library, puts the shipped undo
// lists back and records that nothing is loaded. From the hand-back until the
// slot is whole again the Clean is recorded (CleanRecord): one cut short is
// finished by the next, which knows that the state went back already. Its
// finish shows what a load or a Clean cut short before it would have said
// (LoadUnderWay, CleanRecord). The Clean window runs it from its timer; the
// welcome dialog's OK, the Route Manager's Clean and the end of a library
// rebuild all lead there.
namespace CleanPass {

// The window's texts.
inline const QString SettingUpMessage
    = QStringLiteral("Sorvane is now setting up its default files.\r\nThis may take a few minutes...");
inline const QString InstallingMessage
    = QStringLiteral("Sorvane is now permanently installing the route.\r\nThis may take a few minutes...");
inline const QString OptimizingCaption = QStringLiteral("Optimizing route space...");
inline const QString InstallingCaption = QStringLiteral("Installing route...");
inline const QString FinishedCaption = QStringLiteral("Finished!");
inline const QString NoSimulatorCaption = QStringLiteral("Train Simulator folder not found.");

enum class Outcome {
    Finished, // green "Finished!"; CleanDone is set
    // Amber "Finished!" with a note: the index named no loaded route while
    // the slot held the saved games or activities of one, which went back to
    // the library under the route's key or into a folder of their own; or it
    // named a route whose load the slot was not shown to hold; or a load cut
    // short had built the slot afresh for that reason.
    FinishedUnrecordedKept,
    // Amber "Finished!" naming what the library kept of the loaded route
    // that the slot did not hold as it is, or kept under a numbered name
    // (LoadPass::Outcome::FinishedLibraryKept).
    FinishedLibraryKept,
    // Amber "Finished!" naming the pipes, sockets or devices, or the names
    // no library file can take, among the loaded route's saved games or
    // activities, which did not go to the library.
    FinishedNotHandedBack,
    // The library index is broken: the kept original zips were put back into
    // downloaded_routes and RebuildRunning is set. The window hands over to
    // the import window; a new Clean window does the clean after it.
    RebuildStarted,
    // The settings file names no absolute, existing simulator folder: red
    // bar, nothing touched.
    SimulatorFolderUnusable,
    // Red bar with the reason: a step failed and the pass stopped there,
    // before anything that step's failure would have put at risk. CleanDone
    // stays clear, so the next Clean does the work again.
    Stopped,
};

// Where the bar stands when the pass starts, and a repaint of the windows on
// screen once the slot is gone and once its skeleton stands.
using Bar = SlotRebuild::Bar;

Outcome run(ProgressSink& sink, Bar bar, const std::function<void()>& repaint = {});

} // namespace CleanPass
