/*
 * Checks that SingleInstance lets only one holder claim the lock file "sorvane.lock" in a folder
 * at a time, and gives the claim up when the holder is destroyed. It also checks that a lock is
 * taken over when its owner's process has ended, or when that process number belongs to a program
 * of another name. A folder where the lock cannot be made yields FolderNotWritable rather than
 * HeldByAnother. Each test works in its own QTemporaryDir, so no lock carries from one test to the
 * next.
 */
#include "gui/toolkit/SingleInstance.h"

#include "gui/support/LockFromAnotherHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Claim = SingleInstance::Claim;

// The number of a process that has ended.
pid_t deadProcess()
{
    // The child leaves at once through _Exit, so it runs none of the exit handlers or static
    // destructors it inherited from the test process. Waiting reaps it, so the number returned
    // names a process that is no longer running.
    const pid_t child = fork();
    if (child == 0)
        std::_Exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

void putLock(const QTemporaryDir& folder, qint64 pid, const QString& appName)
{
    // ASSERT_TRUE inside a void helper only returns from putLock; the calling test goes on even if
    // the write failed.
    ASSERT_TRUE(writeLockFromAnotherHost(folder.filePath("sorvane.lock"), pid, appName));
}

TEST(SingleInstanceTest, SecondHolderIsRefusedUntilTheFirstIsGone)
{
    QTemporaryDir folder;
    auto first = std::make_unique<SingleInstance>(folder.path());
    ASSERT_EQ(first->tryLock(), Claim::Held);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("sorvane.lock")));
    EXPECT_EQ(first->tryLock(), Claim::Held) << "the holder may ask again";

    SingleInstance second(folder.path());
    EXPECT_EQ(second.tryLock(), Claim::HeldByAnother);
    // The only holder is this test program itself, so the folder reported must be the running
    // program's own directory.
    EXPECT_EQ(second.holderFolder(), QCoreApplication::applicationDirPath()) << "the holder's program folder";

    // Destroying the first instance must delete the lock file. The same second object that was
    // refused before then succeeds when it simply asks again.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("sorvane.lock")));
    EXPECT_EQ(second.tryLock(), Claim::Held);
}

TEST(SingleInstanceTest, LockLeftByADeadProcessIsTakenOver)
{
    QTemporaryDir folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Dies holding the lock, as a crashed copy of the program would.
        auto* holder = new SingleInstance(folder.path());
        // The instance is leaked and the child leaves through _Exit, so no destructor runs and the
        // lock file stays behind, as after a crash. The exit code tells the parent whether the
        // claim succeeded.
        std::_Exit(holder->tryLock() == Claim::Held ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(folder.filePath("sorvane.lock")));

    SingleInstance next(folder.path());
    EXPECT_EQ(next.tryLock(), Claim::Held);
}

// A container restarted under a new name shares the program folder with the
// one that crashed; its lock names a host that no longer exists.
TEST(SingleInstanceTest, LockFromAnotherHostIsTakenOverOnlyWhenItsOwnerIsNotRunningHere)
{
    const QString thisProgram = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The three cases vary only the recorded number and program name. A dead number means the lock
    // is taken. The live test process under the name "sorvane" means the number is reused by
    // another program, so the lock is taken. The live test process under this program's own file
    // name counts as a running copy.
    const struct {
        const char* label;
        qint64 pid;
        QString appName;
        Claim claim;
    } cases[] = {
        { "owner gone", deadProcess(), thisProgram, Claim::Held },
        { "number taken by another program", getpid(), QStringLiteral("sorvane"), Claim::Held },
        { "owner running", getpid(), thisProgram, Claim::HeldByAnother },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        putLock(folder, c.pid, c.appName);
        SingleInstance next(folder.path());
        EXPECT_EQ(next.tryLock(), c.claim);
    }
}

TEST(SingleInstanceTest, AFolderThatCannotHoldTheLockIsNotAnotherCopy)
{
    QTemporaryDir folder;
    QFile plain(folder.filePath("plain-file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // The path names a plain file, so no lock file can be created inside it.
    SingleInstance insideAFile(folder.filePath("plain-file"));
    EXPECT_EQ(insideAFile.tryLock(), Claim::FolderNotWritable);

    // Root writes through the write bit; anybody else is stopped by it.
    if (geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        SingleInstance readOnly(folder.path());
        EXPECT_EQ(readOnly.tryLock(), Claim::FolderNotWritable);
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace
