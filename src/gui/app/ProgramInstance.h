#pragma once

#include <QString>

class SingleInstance;

// The lock that keeps a second copy of the program from running. main() takes
// it before any window opens; the main window asks again at every activation.
namespace ProgramInstance {

inline const QString AlreadyRunning = QStringLiteral("Sorvane is already running.");
// %1: the program folder.
inline const QString FolderNotWritable
    = QStringLiteral("Sorvane cannot write to its program folder:\r\n\r\n%1\r\n\r\n"
                     "Please make sure that the folder can be written to, then start Sorvane again.");

// The lock asked from now on; without one every copy counts as the only one.
void hold(SingleInstance* lock);

// True when this copy holds the lock. Otherwise tells the user that the
// program is already running, or that its folder cannot be written, and
// returns false; the caller then ends.
bool claim();

} // namespace ProgramInstance
