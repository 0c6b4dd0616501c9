#pragma once

#include <QString>

class SimulatorLock;
class SingleInstance;

// The locks that keep a second copy of the program from running: one in the
// program folder, and one in the simulator folder that keeps any other
// program folder's copy off the same simulator. main() takes them before any
// window opens; the main window asks again at every activation, before its
// start-up sequence writes anything.
namespace ProgramInstance {

inline const QString AlreadyRunning = QStringLiteral("Sorvane is already running.");
// %1: the program folder.
inline const QString FolderNotWritable
    = QStringLiteral("Sorvane cannot write to its program folder:\r\n\r\n%1\r\n\r\n"
                     "Please make sure that the folder can be written to, then start Sorvane again.");
// %1: the simulator folder; %2: the program folder of the copy that holds it.
inline const QString SimulatorHeldBy
    = QStringLiteral("The Train Simulator in\r\n\r\n%1\r\n\r\nis in use by the Sorvane started from\r\n\r\n%2"
                     "\r\n\r\nOnly one Sorvane at a time can work on a simulator. ");
// %1: the simulator folder, when the system does not say who holds it.
inline const QString SimulatorHeld
    = QStringLiteral("The Train Simulator in\r\n\r\n%1\r\n\r\nis in use by another Sorvane."
                     "\r\n\r\nOnly one Sorvane at a time can work on a simulator. ");
// What the user can do, after one of the two above.
inline const QString CloseItThenStartAgain
    = QStringLiteral("Please close that one, then start this one again.");
inline const QString CloseItOrChooseAnother
    = QStringLiteral("Please close that one, or choose another folder.");

// The locks asked from now on; without them every copy counts as the only one.
void hold(SingleInstance* lock, SimulatorLock* simulator = nullptr);

// True when this copy holds the program folder's lock and the lock of the
// simulator folder the settings name. Otherwise tells the user that the
// program is already running, that its folder cannot be written, or which
// program folder's copy works on the simulator, and returns false; the
// caller then ends.
bool claim();

// The options screen's choice of simulator folder: true when this copy may
// work on it, the simulator lock having moved there. Otherwise tells the user
// which program folder's copy works on it and returns false; the lock stays
// where it was.
bool claimSimulator(const QString& simulatorFolder);

} // namespace ProgramInstance
