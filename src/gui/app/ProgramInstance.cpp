/*
 * Keeps the two locks that main() hands over and turns each failed claim into a message to the
 * user. claim() asks the program-folder lock first, then the simulator lock for the folder the
 * settings resolve to. claimSimulator() asks only the simulator lock. A lock not handed over
 * counts as held.
 */
#include "gui/app/ProgramInstance.h"

#include "core/app/SimulatorFolder.h"
#include "core/common/WinPath.h"
#include "gui/app/SimulatorLock.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/SingleInstance.h"

namespace {
// Both stay null until hold() is called; a null lock makes its claim succeed without asking.
SingleInstance* g_lock = nullptr;
SimulatorLock* g_simulator = nullptr;

bool claimProgramFolder()
{
    if (!g_lock)
        return true;
    // A value outside the three cases falls through to the false below.
    switch (g_lock->tryLock()) {
    case SingleInstance::Claim::Held:
        return true;
    case SingleInstance::Claim::HeldByAnother:
        MessageBox::show(ProgramInstance::AlreadyRunning);
        return false;
    case SingleInstance::Claim::FolderNotWritable:
        MessageBox::show(ProgramInstance::FolderNotWritable.arg(WinPath::forDisplay(g_lock->folder())));
        return false;
    }
    return false;
}

// advice: what the user can do, said last.
bool claimSimulatorFolder(const QString& simulatorFolder, const QString& advice)
{
    const SimulatorLock::Claim claim = g_simulator->claim(simulatorFolder);
    if (claim.held)
        return true;
    const QString folder = WinPath::forDisplay(simulatorFolder);
    // With no holder known, the message names only the simulator folder; otherwise it names both
    // folders. The advice is appended after either.
    MessageBox::show((claim.holder.isEmpty() ? ProgramInstance::SimulatorHeld.arg(folder)
                                             : ProgramInstance::SimulatorHeldBy.arg(
                                                 folder, WinPath::forDisplay(claim.holder)))
        + advice);
    return false;
}

} // namespace

namespace ProgramInstance {

void hold(SingleInstance* lock, SimulatorLock* simulator)
{
    g_lock = lock;
    g_simulator = simulator;
}

bool claim()
{
    // The program folder first: the same folder started twice says only
    // that it is running.
    if (!claimProgramFolder())
        return false;
    // Without a simulator lock, the program-folder lock alone decides.
    return !g_simulator || claimSimulatorFolder(SimulatorFolder::resolve(), CloseItThenStartAgain);
}

bool claimSimulator(const QString& simulatorFolder)
{
    // Same check as claim(), but the advice offers choosing another folder instead of starting
    // again.
    return !g_simulator || claimSimulatorFolder(simulatorFolder, CloseItOrChooseAnother);
}

} // namespace ProgramInstance
