#pragma once

#include <QString>
#include <optional>

// The Load button's gate: whether the selected route can be loaded now, and
// what the main window does instead when it cannot. Decides in a fixed order
// and stops at the first outcome.
namespace LoadGate {

enum class Outcome {
    // hvsv.ini records no train.exe, or names no absolute, existing
    // simulator folder: the window refuses with TrainSimNotFound and the
    // Options button blinks.
    NoSimulator,
    // Not a full installation: the window says so and the program ends.
    StockRouteMissing,
    NothingChosen, // the route-list button blinks
    EmptyLibrary, // the Manage button blinks
    NoActivities, // the window asks through frmNoAct
    // The load slot was never built, or a Clean of it was cut short
    // (LoadSlot::isSetUp): the window offers frmWelcome.
    NotSetUp,
    Ready, // the window shows the load window for ProgramState's LoadZip
};

inline const QString TrainSimNotFound
    = QStringLiteral("You must enter the correct path to Train Simulator on the Sorvane Options screen.");
inline const QString TrainSimNotFoundTitle = QStringLiteral("Train Simulator not found!");

struct Inputs {
    QString routeNameCaption; // the main window's lblRouteName as it shows now
    bool trainExeFound = false; // train.exe was there at the main window's last activation
};

struct Decision {
    Outcome outcome = Outcome::NoSimulator;
    // New captions of the main window's lblRouteName and lblLoaded, when the
    // gate changes them.
    std::optional<QString> routeName;
    std::optional<QString> loadedText;
    // The display name the load window shows, once the selection was read.
    std::optional<QString> loadRouteName;
};

// Writes ProgramState's FlashTarget (Options, Down, Manage, or None for
// NotSetUp and Ready), its TrainSimPath once train.exe is recorded, and its
// LoadZip once the selection is read; creates the simulator's missing
// saves and extras folders.
Decision decide(const Inputs& inputs);

} // namespace LoadGate
