#pragma once

#include <QString>

class SingleInstance;

// The lock that keeps a second copy of the program from running. main() takes
// it before any window opens; the main window asks again at every activation.
namespace ProgramInstance {

inline const QString AlreadyRunning = QStringLiteral("Sorvane is already running.");

// The lock asked from now on; without one every copy counts as the only one.
void hold(SingleInstance* lock);

// True when this copy holds the lock. Otherwise tells the user that the
// program is already running and returns false; the caller then ends.
bool claim();

} // namespace ProgramInstance
