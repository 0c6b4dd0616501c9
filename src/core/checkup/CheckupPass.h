#pragma once

#include <QString>

#include <functional>

class ProgressSink;

// The Checkup's analysis: wipes its working folder, checks that the simulator
// was found, then runs the phases in order (train database, consist scan and
// restore, consist verification, service verification, activity
// verification), each recording what it finds in the results file. The
// checkup window runs it once, from its activation.
namespace CheckupPass {

// The bar's caption before the run starts.
inline const QString DesignCaption = QStringLiteral("Checking activities and consists...");
inline const QString FinishedCaption = QStringLiteral("Finished!");
inline const QString GoToOptionsCaption = QStringLiteral("Go to Options...");

inline const QString SimulatorNotFoundText
    = QStringLiteral("You must enter the correct path to Train Simulator on the Sorvane Options screen.");
inline const QString SimulatorNotFoundTitle = QStringLiteral("Train Simulator not found!");

// What the run asks of its window. Every member may be left empty.
struct View {
    // The message box of a simulator that was not found.
    std::function<void()> simulatorNotFound;
    // The fake progress that animates the bar while the train set is walked.
    std::function<void()> stopFakeProgress;
    std::function<void()> repaint;
};

enum class Outcome {
    Finished, // green "Finished!"
    // Red: every phase ran, but some file could not be read, moved or
    // written; the caption says which.
    FinishedWithProblems,
    // Red "Go to Options...": the settings file does not say the simulator
    // was found, or its folder is not there. No results file exists.
    SimulatorNotFound,
};

struct Result {
    Outcome outcome = Outcome::Finished;
    QString caption;
};

Result run(ProgressSink& sink, const View& view);

} // namespace CheckupPass
