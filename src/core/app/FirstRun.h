#pragma once

#include <QString>

// Whether the first-run set-up, which builds the load slot, is to be offered.
namespace FirstRun {

// train.exe was found, the slot is not set up (LoadSlot::isSetUp) and every
// stock route is there: the set-up writes into the simulator, so a simulator
// the program refuses is never offered it, and the full-installation message
// comes where the program refuses, at Load and in the Route Manager.
bool setUpWanted(const QString& simulatorFolder, bool trainExeFound);

} // namespace FirstRun
