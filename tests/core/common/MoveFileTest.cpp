#include "support/OtherDiskFolder.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using FileSystem::FailingOperation;
using FileSystem::Operation;

// A move from a folder on drive C: into one that may lie on another file
// system, where no rename goes: drive D:, a folder of the same disk that the
// fault seam puts on a disk of its own, or a folder on a real second file
// system.
namespace {

const QString Source = QStringLiteral("C:\\downloads\\Route.zip");
const QString Target = QStringLiteral("D:\\Route.zip");
const QByteArray Bytes = "the route's bytes";
const QFile::Permissions OwnerAndGroupMayRead = QFile::ReadOwner | QFile::ReadGroup;

class MoveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_temp.createFile(QStringLiteral("downloads/Route.zip"), Bytes);
        m_temp.createFolder(QStringLiteral("kept"));
        WinPath::mapDrive(u'C', m_temp.path());
    }

    // D: on the same disk, in a folder of its own.
    void keepTargetOnThisDisk() { WinPath::mapDrive(u'D', m_temp.nativePath(QStringLiteral("kept"))); }

    std::optional<QByteArray> bytesAt(const QString& native) const
    {
        QFile file(native);
        return file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt;
    }

    // What each folder holds, hidden files too: a temporary left behind shows.
    QStringList entries(const QString& native) const
    {
        return QDir(native).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    TempFolder m_temp;
};

// How the two folders come to lie on different file systems.
enum class Disks { SeparatedByTheSeam, RealSecondFileSystem };

class MoveAcrossTest : public MoveFileTest, public ::testing::WithParamInterface<Disks> {
protected:
    void SetUp() override
    {
        MoveFileTest::SetUp();
        if (GetParam() == Disks::SeparatedByTheSeam) {
            keepTargetOnThisDisk();
            m_seam.emplace();
            m_seam->putFoldersOnSeparateDisks();
            return;
        }
        m_otherDisk.emplace(m_temp.path());
        if (!m_otherDisk->isValid())
            GTEST_SKIP() << "no second file system at /dev/shm";
        WinPath::mapDrive(u'D', m_otherDisk->path());
    }

    std::optional<OtherDiskFolder> m_otherDisk;
    std::optional<FailingOperation> m_seam;
};

TEST_P(MoveAcrossTest, TheFileIsCopiedIntoPlaceAndItsSourceGoes)
{
    const struct {
        const char* name;
        std::function<bool()> move;
        QString sourceName;
        std::optional<QByteArray> before; // the target's bytes before the move
    } moves[] = {
        { "move", [] { return FileSystem::moveFile(Source, Target); }, "Route.zip", std::nullopt },
        // A name no path string can carry.
        { "move of a name holding a backslash",
            [] {
                return FileSystem::moveFileNamed(
                    QStringLiteral("C:\\downloads"), QStringLiteral("My\\Route.zip"), Target);
            },
            "My\\Route.zip", std::nullopt },
        { "replacing move", [] { return FileSystem::replaceFileDurably(Source, Target); }, "Route.zip",
            "the older file" },
    };
    const QString targetFolder = WinPath::toNative(QStringLiteral("D:\\"));
    const QString target = targetFolder + QStringLiteral("/Route.zip");
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        const QString source = m_temp.nativePath(QStringLiteral("downloads/") + move.sourceName);
        m_temp.createFile(QStringLiteral("downloads/") + move.sourceName, Bytes);
        QFile::setPermissions(source, OwnerAndGroupMayRead);
        if (move.before) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(*move.before) == move.before->size());
        }

        EXPECT_TRUE(move.move()) << std::strerror(errno);
        EXPECT_EQ(entries(m_temp.nativePath(QStringLiteral("downloads"))), QStringList {});
        EXPECT_EQ(entries(targetFolder), QStringList { "Route.zip" });
        EXPECT_EQ(bytesAt(target), Bytes);
        // The mode bits; the "user" ones say what this process may do.
        EXPECT_EQ(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
            OwnerAndGroupMayRead);
        // The layer's cache knows where the file is now.
        EXPECT_TRUE(FileSystem::isFile(Target));
        EXPECT_FALSE(FileSystem::exists(Source));
        QFile::remove(target);
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, MoveAcrossTest,
    ::testing::Values(Disks::SeparatedByTheSeam, Disks::RealSecondFileSystem),
    [](const ::testing::TestParamInfo<Disks>& disks) {
        return std::string(disks.param == Disks::SeparatedByTheSeam ? "SeparatedByTheSeam" : "DevShm");
    });

// Each step of the copy across fails in turn: the flush of the source before
// the rename is the first flush, the copy's its second, the target folder's
// its third. The source stays whole where it was, and the target folder
// holds nothing, no temporary either.
TEST_F(MoveFileTest, AMoveAcrossThatFailsAtAnyStepLeavesTheSourceAndNoCopy)
{
    const struct {
        const char* name;
        Operation kind;
        int nth;
    } steps[] = {
        { "copy", Operation::Copy, 1 },
        { "flush of the copy", Operation::Sync, 2 },
        { "flush of the target folder", Operation::Sync, 3 },
        { "delete of the source", Operation::Delete, 1 },
    };
    keepTargetOnThisDisk();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        FailingOperation fault(step.kind, step.nth);
        fault.putFoldersOnSeparateDisks();
        errno = 0;
        EXPECT_FALSE(FileSystem::moveFile(Source, Target));
        EXPECT_EQ(errno, EIO);
        EXPECT_EQ(fault.failures(), 1);
        EXPECT_EQ(bytesAt(m_temp.nativePath(QStringLiteral("downloads/Route.zip"))), Bytes);
        EXPECT_EQ(entries(m_temp.nativePath(QStringLiteral("kept"))), QStringList {});
        EXPECT_FALSE(FileSystem::exists(Target));
    }
}

// A file of the target's name is the user's: neither the rename nor the copy
// across file systems takes its place.
TEST_F(MoveFileTest, AFileOfTheTargetsNameStaysAndSoDoesTheSource)
{
    keepTargetOnThisDisk();
    m_temp.createFile(QStringLiteral("kept/ROUTE.ZIP"), "the user's own");
    for (const bool separateDisks : { false, true }) {
        SCOPED_TRACE(separateDisks ? "across file systems" : "on one disk");
        FailingOperation seam;
        if (separateDisks)
            seam.putFoldersOnSeparateDisks();
        errno = 0;
        EXPECT_FALSE(FileSystem::moveFile(Source, Target));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(bytesAt(m_temp.nativePath(QStringLiteral("downloads/Route.zip"))), Bytes);
        EXPECT_EQ(entries(m_temp.nativePath(QStringLiteral("kept"))), QStringList { "ROUTE.ZIP" });
        EXPECT_EQ(bytesAt(m_temp.nativePath(QStringLiteral("kept/ROUTE.ZIP"))), "the user's own");
    }
}

} // namespace
