/*
 * Tests for FailingOperation, a scoped guard that counts file-system changes of chosen kinds and
 * makes a chosen call fail with errno set to EIO, either once or on every later call. Each test
 * maps drive C to a temporary folder, so the Windows-style paths land there, and runs FileSystem
 * calls while a guard lives. It then checks the guard's counts, its failures and what is left on
 * disk. Reads are not counted. When guards nest, the inner one takes over the counting while it
 * lives, and the outer one's fault is live again once the inner one is gone.
 */
#include "support/TempFolder.h"

#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/common/ZipWriter.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

using FileSystem::FailingOperation;
using FileSystem::Operation;

namespace {

class FileSystemFaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drive must be mapped before any "C:\\" path is used; source.txt, holding "data", is
        // the source for the copy case and the target of the set-attributes case.
        WinPath::mapDrive(u'C', m_temp.path());
        m_temp.createFile("source.txt", "data");
    }

    TempFolder m_temp;
};

// Each call makes a fresh target, so that only the injected fault can make it
// fail.
struct Case {
    const char* name;
    Operation kind;
    // Takes the call number, 1 to 3, so each call names its own target, such as C:\w1.txt,
    // C:\w2.txt and C:\w3.txt.
    std::function<bool(int call)> run;
};

// Each case makes exactly one call of its own kind per run; any other calls it makes are of kinds
// its guard ignores.
const Case Cases[] = {
    { "write", Operation::Write,
        [](int call) { return FileSystem::writeFile(QStringLiteral("C:\\w%1.txt").arg(call), "x"); } },
    { "rename", Operation::Rename,
        [](int call) {
            return FileSystem::writeFile(QStringLiteral("C:\\r%1").arg(call), "x") // a write, not counted
                && FileSystem::rename(
                    QStringLiteral("C:\\r%1").arg(call), QStringLiteral("C:\\R%1.moved").arg(call));
        } },
    { "delete", Operation::Delete,
        [](int call) {
            // Only removeFile is of the Delete kind, so the write before it never moves the
            // guard's count.
            return FileSystem::writeFile(QStringLiteral("C:\\d%1").arg(call), "x")
                && FileSystem::removeFile(QStringLiteral("C:\\d%1").arg(call));
        } },
    { "make folder", Operation::MakeFolder,
        [](int call) { return FileSystem::makePath(QStringLiteral("C:\\m%1\\inner").arg(call)); } },
    { "copy", Operation::Copy,
        [](int call) {
            // Overwrite is false, which is harmless here because every target is new.
            return FileSystem::copyFile(
                QStringLiteral("C:\\source.txt"), QStringLiteral("C:\\c%1.txt").arg(call), false);
        } },
    { "set attributes", Operation::SetAttributes,
        [](int) { return FileSystem::setReadOnly(QStringLiteral("C:\\source.txt"), false); } },
};

TEST_F(FileSystemFaultsTest, OnlyTheNthCallOfItsKindFails)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        // The guard is scoped to one loop pass, so each case starts counting from zero; fault
        // index 2 makes only the second call fail.
        FailingOperation fault(c.kind, 2);
        EXPECT_TRUE(c.run(1));
        // errno is cleared so that the EIO check below can only pass if the failed call set it.
        errno = 0;
        EXPECT_FALSE(c.run(2));
        EXPECT_EQ(errno, EIO);
        EXPECT_TRUE(c.run(3));
        // The failed call is counted as well: three calls, one of which failed.
        EXPECT_EQ(fault.calls(), 3);
        EXPECT_EQ(fault.failures(), 1);
    }
}

TEST_F(FileSystemFaultsTest, AnyKindCountsEveryMutatorAndReadsCountNothing)
{
    // A guard built with no arguments counts every kind and fails nothing.
    FailingOperation counter;
    ASSERT_TRUE(
        FileSystem::writeFile(QStringLiteral("C:\\a\\b\\file.txt"), "x")); // its folders are part of it
    ASSERT_TRUE(FileSystem::readFile(QStringLiteral("C:\\a\\b\\file.txt")).has_value());
    ASSERT_TRUE(FileSystem::exists(QStringLiteral("C:\\A\\B")));
    ASSERT_FALSE(FileSystem::search(QStringLiteral("C:\\a\\*.*")).isEmpty());
    ASSERT_TRUE(
        FileSystem::replaceFile(QStringLiteral("C:\\a\\b\\file.txt"), QStringLiteral("C:\\a\\b\\FILE.txt")));
    // The two calls are writeFile and replaceFile; readFile, exists and search add nothing.
    EXPECT_EQ(counter.calls(), 2);
    EXPECT_EQ(counter.failures(), 0);

    // Trace: makeFolder is call 1, copyFile is call 2, and removeFile is call 3, which fails, so
    // the copied file is still there.
    FailingOperation third(FileSystem::AnyOperation, 3);
    EXPECT_TRUE(FileSystem::makeFolder(QStringLiteral("C:\\x")));
    EXPECT_TRUE(
        FileSystem::copyFile(QStringLiteral("C:\\source.txt"), QStringLiteral("C:\\x\\s.txt"), false));
    EXPECT_FALSE(FileSystem::removeFile(QStringLiteral("C:\\x\\s.txt")));
    EXPECT_TRUE(FileSystem::exists(QStringLiteral("C:\\x\\s.txt")));
    EXPECT_EQ(counter.calls(), 2); // the inner guard counts while it lives
}

TEST_F(FileSystemFaultsTest, FromThenOnFailsEveryLaterCallLikeAFullDisk)
{
    // The mask covers writes and copies, and every call from the second on fails: the write
    // passes, the copy and the next write fail, and the rename is outside the mask, so it is
    // neither counted nor failed.
    FailingOperation full(Operation::Write | Operation::Copy, 2, FailingOperation::Repeat::FromThenOn);
    EXPECT_TRUE(FileSystem::writeFile(QStringLiteral("C:\\one.txt"), "x"));
    EXPECT_FALSE(
        FileSystem::copyFile(QStringLiteral("C:\\source.txt"), QStringLiteral("C:\\two.txt"), false));
    EXPECT_FALSE(FileSystem::writeFile(QStringLiteral("C:\\three.txt"), "x"));
    EXPECT_TRUE(FileSystem::rename(QStringLiteral("C:\\one.txt"), QStringLiteral("C:\\four.txt")));
    EXPECT_EQ(full.failures(), 2);
    // A failed copy or write leaves no target behind.
    EXPECT_FALSE(FileSystem::exists(QStringLiteral("C:\\two.txt")));
    EXPECT_FALSE(FileSystem::exists(QStringLiteral("C:\\three.txt")));
}

TEST_F(FileSystemFaultsTest, ArchivesWrittenAndExtractedAreWrites)
{
    ZipWriter writer;
    writer.setOutputFile(QStringLiteral("C:\\out.zip"));
    writer.newZip();
    writer.addFiles(QStringLiteral("C:\\source.txt"));
    {
        // This guard lives only for the first createZip, so the retry below runs without a fault.
        FailingOperation fault(Operation::Write, 1);
        EXPECT_FALSE(writer.createZip());
    }
    ASSERT_TRUE(writer.createZip());

    ZipReader reader;
    reader.setInputFile(QStringLiteral("C:\\out.zip"));
    reader.setExtractFolder(QStringLiteral("C:\\unpacked"));
    reader.addFileSpec(QStringLiteral("*"));
    // During extraction, the only file's write is the first Write, so it fails: the result reports
    // it as failed and nothing is written to disk.
    FailingOperation fault(Operation::Write, 1);
    const ZipReader::ExtractResult result = reader.extract();
    EXPECT_EQ(result.written, 0);
    EXPECT_EQ(result.failed, 1);
    EXPECT_FALSE(FileSystem::exists(QStringLiteral("C:\\unpacked\\source.txt")));
}

// A write is durable only once the file's bytes and then its folder's new
// name are on the disk; either flush failing answers false. The folder's
// flush comes after the rename, so the new bytes are in place by then.
TEST_F(FileSystemFaultsTest, AWriteFlushesTheFileThenItsFolder)
{
    // Flush 1 is the file's own, before the rename, so "old" stays in place; flush 2 is the
    // folder's, after the rename, so "new" is already in place even though the write answers
    // false.
    const struct {
        int failingFlush;
        const char* leftInPlace;
    } cases[] = { { 1, "old" }, { 2, "new" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failingFlush);
        // The file is recreated each pass because the second case leaves "new" behind.
        m_temp.createFile("index.ini", "old");
        FailingOperation flushes(Operation::Sync, c.failingFlush);
        errno = 0;
        EXPECT_FALSE(FileSystem::writeFile(QStringLiteral("C:\\index.ini"), "new"));
        EXPECT_EQ(errno, EIO);
        // The count stops at the failing flush: no further flush is tried after it.
        EXPECT_EQ(flushes.calls(), c.failingFlush);
        EXPECT_EQ(FileSystem::readFile(QStringLiteral("C:\\index.ini")), QByteArray(c.leftInPlace));
    }
    // A Sync guard with no failing index only counts: a successful writeFile flushes exactly
    // twice.
    FailingOperation counter(Operation::Sync);
    EXPECT_TRUE(FileSystem::writeFile(QStringLiteral("C:\\index.ini"), "new"));
    EXPECT_EQ(counter.calls(), 2);
    EXPECT_TRUE(FileSystem::writeRecord(QStringLiteral("C:\\record.ini"), "record"));
    EXPECT_EQ(counter.calls(), 2) << "a record is not synced";
    EXPECT_EQ(FileSystem::readFile(QStringLiteral("C:\\record.ini")), QByteArray("record"));
    EXPECT_TRUE(FileSystem::writeRecord(QStringLiteral("C:\\record.ini"), "next"));
    EXPECT_EQ(FileSystem::readFile(QStringLiteral("C:\\record.ini")), QByteArray("next"))
        << "nothing of the last left";
}

// A copy whose source is deleted next is flushed, bytes then name; a flush
// that fails answers false, and the source stays as it was.
TEST_F(FileSystemFaultsTest, ADurableCopyFlushesItsBytesThenItsName)
{
    // Flush 1 covers the copy's bytes, so no target appears; flush 2 covers the folder's name,
    // after the target is already in place, so it exists even though the copy answered false.
    for (const int failingFlush : { 1, 2 }) {
        SCOPED_TRACE(failingFlush);
        FailingOperation flushes(Operation::Sync, failingFlush);
        EXPECT_FALSE(FileSystem::copyFileDurably(
            QStringLiteral("C:\\source.txt"), QStringLiteral("C:\\kept.txt"), true));
        EXPECT_EQ(flushes.calls(), failingFlush);
        EXPECT_EQ(FileSystem::readFile(QStringLiteral("C:\\source.txt")), QByteArray("data"));
        // The target exists only when it was the second flush that failed.
        EXPECT_EQ(FileSystem::exists(QStringLiteral("C:\\kept.txt")), failingFlush == 2);
    }
    FailingOperation counter(Operation::Sync);
    EXPECT_TRUE(
        FileSystem::copyFileDurably(QStringLiteral("C:\\source.txt"), QStringLiteral("C:\\kept.txt"), true));
    EXPECT_TRUE(
        FileSystem::copyFile(QStringLiteral("C:\\source.txt"), QStringLiteral("C:\\plain.txt"), true));
    EXPECT_EQ(counter.calls(), 2) << "only the durable copy flushes";
    EXPECT_EQ(FileSystem::readFile(QStringLiteral("C:\\kept.txt")), QByteArray("data"));
}

TEST_F(FileSystemFaultsTest, TheGuardPutsBackWhatWasThere)
{
    {
        // The inner Write guard is built and destroyed inside this one; the Delete fault must
        // still be live afterwards.
        FailingOperation outer(Operation::Delete, 1);
        {
            FailingOperation inner(Operation::Write, 5);
        }
        EXPECT_FALSE(FileSystem::removeFile(QStringLiteral("C:\\source.txt")));
    }
    // Once the outer guard is gone, nothing fails any more.
    EXPECT_TRUE(FileSystem::removeFile(QStringLiteral("C:\\source.txt")));
}

} // namespace
