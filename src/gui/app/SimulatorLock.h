#pragma once

#include "core/common/FileSystem.h"

#include <QString>

#include <memory>
#include <optional>

class SingleInstance;

// One program at a time works on a simulator, whichever program folder it
// runs from: a lock file in the simulator folder, held while this program
// works on that folder. The file lies in the folder itself, so every
// spelling of the folder (another case, the drive letter or the native path,
// a link to it) meets the same lock. A folder that is missing or unusable, or
// that the program cannot write to, has nothing to lock: the program works
// on it as before.
class SimulatorLock {
public:
    // Not the program folder's lock name: a simulator folder set to the
    // program folder must not find this program's own lock there.
    static constexpr char LockFileName[] = "sorvane-simulator.lock";

    struct Claim {
        bool held = true; // this program may work on the folder
        // When not: the program folder of the program that holds it
        // (native), "" when the system does not say.
        QString holder;
    };

    SimulatorLock();
    ~SimulatorLock();
    SimulatorLock(const SimulatorLock&) = delete;
    SimulatorLock& operator=(const SimulatorLock&) = delete;

    // Holds the lock of a simulator folder (a Windows or native path) and
    // lets go of the one held before. Asking again for the folder held
    // succeeds. When another program holds the folder, the one held before
    // stays held.
    Claim claim(const QString& simulatorFolder);

private:
    std::optional<FileSystem::FolderIdentity> m_folder; // the folder held
    std::unique_ptr<SingleInstance> m_lock;
};
