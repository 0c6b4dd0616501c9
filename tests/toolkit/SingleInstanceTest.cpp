/*
 * Tests SingleInstance's lock file "sorvane.lock". A live holder keeps out a second one, and
 * destroying the holder removes the file. A lock left by a process that died holding it can be
 * taken over.
 */
#include "gui/toolkit/SingleInstance.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

TEST(SingleInstanceTest, SecondHolderIsRefusedUntilTheFirstIsGone)
{
    QTemporaryDir folder;
    auto first = std::make_unique<SingleInstance>(folder.path());
    ASSERT_TRUE(first->tryLock());
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("sorvane.lock")));
    EXPECT_TRUE(first->tryLock()) << "the holder may ask again";

    SingleInstance second(folder.path());
    EXPECT_FALSE(second.tryLock());

    // Destroying the first holder deletes the lock file, so the second may now take it.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("sorvane.lock")));
    EXPECT_TRUE(second.tryLock());
}

TEST(SingleInstanceTest, LockLeftByADeadProcessIsTakenOver)
{
    QTemporaryDir folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Dies holding the lock, as a crashed copy of the program would.
        auto* holder = new SingleInstance(folder.path());
        std::_Exit(holder->tryLock() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // This check confirms that a stale file is actually present, so the takeover below is really
    // exercised.
    ASSERT_TRUE(QFileInfo::exists(folder.filePath("sorvane.lock")));

    SingleInstance next(folder.path());
    EXPECT_TRUE(next.tryLock());
}
