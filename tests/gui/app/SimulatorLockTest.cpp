/*
 * Tests SimulatorLock, which claims a simulator folder for one copy of the program by putting a
 * lock file in that folder. claim returns a Claim: held says whether this copy got the folder, and
 * holder names the folder of the copy that holds it. Several locks run inside one test process, so
 * a refused claim names the test executable's own folder as its holder.
 */
#include "gui/app/SimulatorLock.h"

#include "gui/support/EndedProcess.h"
#include "support/InstalledProgramTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

class SimulatorLockTest : public InstalledProgramTest {
protected:
    QString lockFile(const SimulatorFixture& simulator) const
    {
        return simulator.nativePath(QString::fromLatin1(SimulatorLock::LockFileName));
    }

    // Another program folder's copy; in tests the holder runs from the test's own folder.
    static bool heldByThisTest(const SimulatorLock::Claim& claim)
    {
        // True only for a refused claim whose holder is the test's own folder.
        return !claim.held && claim.holder == QCoreApplication::applicationDirPath();
    }
};

TEST_F(SimulatorLockTest, EverySpellingOfTheSimulatorMeetsTheLockOfTheCopyThatHoldsIt)
{
    m_temp.createFolder("links");
    // The link gives one more way of naming the same simulator folder.
    ASSERT_TRUE(QFile::link(m_simulator.nativePath(), m_temp.nativePath("links/msts")));
    auto first = std::make_unique<SimulatorLock>();
    ASSERT_TRUE(first->claim(m_simulator.path()).held);
    EXPECT_TRUE(QFileInfo::exists(lockFile(m_simulator)));

    const QString spellings[] = {
        m_simulator.path(),
        m_simulator.path().toLower(),
        m_simulator.path().toUpper() + '\\',
        m_simulator.nativePath(),
        m_temp.nativePath("links/msts"),
    };
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        SimulatorLock second;
        // Every spelling, whether in another case, with a trailing backslash, in native form or
        // through the link, reaches the lock file of the folder already held.
        EXPECT_TRUE(heldByThisTest(second.claim(spelling)));
        EXPECT_TRUE(first->claim(spelling).held) << "the holder may ask again, in any spelling";
    }

    // Destroying the holder removes its lock file, so a new lock can claim the folder.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(lockFile(m_simulator))) << "nothing is left in the simulator folder";
    SimulatorLock next;
    EXPECT_TRUE(next.claim(m_simulator.path()).held);
}

// Its number is still taken until its parent reaps it.
TEST_F(SimulatorLockTest, ALockLeftByAKilledCopyIsTakenOver)
{
    for (const bool reaped : { true, false }) {
        SCOPED_TRACE(reaped ? "reaped" : "not reaped yet");
        // The lock is created with new and never deleted, so nothing releases it before the child
        // process ends. The simulator's lock file is left behind, both while the child is still
        // unreaped and after it is reaped.
        EndedProcess killed([this] { return (new SimulatorLock)->claim(m_simulator.path()).held; });
        ASSERT_TRUE(killed.succeeded());
        ASSERT_TRUE(QFileInfo::exists(lockFile(m_simulator)));
        if (reaped)
            killed.reap();

        SimulatorLock next;
        EXPECT_TRUE(next.claim(m_simulator.path()).held);
    }
}

TEST_F(SimulatorLockTest, TheLockFollowsTheFolderAndStaysWhenTheNewOneIsHeld)
{
    const SimulatorFixture other(m_temp, "Games\\Other Simulator");
    SimulatorLock mine;
    ASSERT_TRUE(mine.claim(m_simulator.path()).held);

    // Claiming a second folder lets go of the first, so another lock can then take the first
    // folder.
    ASSERT_TRUE(mine.claim(other.path()).held);
    EXPECT_FALSE(QFileInfo::exists(lockFile(m_simulator))) << "the first folder is let go";
    auto another = std::make_unique<SimulatorLock>();
    ASSERT_TRUE(another->claim(m_simulator.path()).held);

    // Asking for the old folder again is refused while another copy holds it, and the refused lock
    // keeps the folder it already held.
    EXPECT_TRUE(heldByThisTest(mine.claim(m_simulator.path())));
    EXPECT_TRUE(heldByThisTest(SimulatorLock().claim(other.path()))) << "still held by the refused copy";

    another.reset();
    // Once the other copy lets go, the old folder can be reclaimed, and that releases the second
    // folder.
    ASSERT_TRUE(mine.claim(m_simulator.path()).held);
    EXPECT_TRUE(SimulatorLock().claim(other.path()).held);
}

// Nothing to lock: the copy works as it always has, and lets go of the
// simulator it held.
TEST_F(SimulatorLockTest, AFolderThatIsNoUsableSimulatorIsNotLocked)
{
    m_temp.createFile("plain-file");
    // An empty path, a drive root, a path that climbs back out with .., a missing folder, a
    // relative path and a plain file are all treated as having nothing to lock.
    const QString folders[] = {
        QString(),
        QStringLiteral("C:\\"),
        QStringLiteral("C:\\Program Files\\.."),
        QStringLiteral("C:\\No such folder"),
        QStringLiteral("Program Files\\Microsoft Games\\Train Simulator"),
        m_temp.nativePath("plain-file"),
    };
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        SimulatorLock mine;
        ASSERT_TRUE(mine.claim(m_simulator.path()).held);

        EXPECT_TRUE(mine.claim(folder).held);
        EXPECT_TRUE(SimulatorLock().claim(folder).held) << "a second copy is not refused either";
        EXPECT_TRUE(SimulatorLock().claim(m_simulator.path()).held) << "the simulator held before is free";
    }
    EXPECT_FALSE(QFileInfo::exists(m_simulator.nativeDriveC() + '/' + SimulatorLock::LockFileName));
}

} // namespace
