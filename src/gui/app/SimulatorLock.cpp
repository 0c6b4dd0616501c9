/*
 * Claims a simulator folder's lock by its folder identity, so two spellings of one folder count as
 * the same claim. A new lock is tried before the old one is released; only a successful try or an
 * unusable folder lets the old one go.
 */
#include "gui/app/SimulatorLock.h"

#include "core/app/SimulatorFolder.h"
#include "core/common/WinPath.h"
#include "gui/toolkit/SingleInstance.h"

SimulatorLock::SimulatorLock() = default;
SimulatorLock::~SimulatorLock() = default;

SimulatorLock::Claim SimulatorLock::claim(const QString& simulatorFolder)
{
    const std::optional<FileSystem::FolderIdentity> folder = SimulatorFolder::identity(simulatorFolder);
    // Same identity as the folder already held: nothing new is taken.
    if (m_lock && folder == m_folder)
        return {};
    if (folder) {
        auto lock = std::make_unique<SingleInstance>(
            WinPath::toNative(simulatorFolder), QString::fromLatin1(LockFileName));
        switch (lock->tryLock()) {
        case SingleInstance::Claim::Held:
            // Assigning the new lock destroys the previous SingleInstance, letting go of the
            // folder held before.
            m_lock = std::move(lock);
            m_folder = folder;
            return {};
        case SingleInstance::Claim::HeldByAnother:
            // The new lock is dropped on return, while m_lock and m_folder keep the previous
            // folder.
            return { false, lock->holderFolder() };
        case SingleInstance::Claim::FolderNotWritable:
            break; // nothing this program could change there either
        }
    }
    // A folder with no identity, or one that cannot be written: the old lock goes, and the claim
    // counts as held, so the program works on it unlocked.
    m_lock.reset();
    m_folder.reset();
    return {};
}
