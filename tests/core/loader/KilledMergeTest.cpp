/*
 * Merges into the library the state of a route the index did not record, in a forked child that is
 * killed before its first file operation or flush, then its second, and so on, until a run
 * finishes unkilled. After each run the start-up sequence runs in this process. It must leave no
 * ".sorvane-" temporary and no empty saves or activity folder for Old. The last, unkilled run must
 * end with the slot's files in the library.
 */
#include "support/DiskSnapshot.h"
#include "support/LoaderTest.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolderTree.h"
#include "core/app/StartupSequence.h"
#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "core/common/WinPath.h"
#include "core/loader/PreviousRoute.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

// The state of a route the index did not record is merged into the library
// in a child process, killed before each operation in turn, flushes too (a
// copy killed before its flush leaves its temporary); the program is then
// started again.
namespace {

// Exit statuses the child reports to the parent: Merged and Failed follow Killed as 11 and 12.
enum Exit { Killed = 10, Merged, Failed };

class KilledMergeTest : public LoaderTest {
protected:
    // Arranges two saved games, an edited and a new activity in the slot, an empty PATHS folder,
    // and an older edited.act filed under Old in the library.
    KilledMergeTest()
    {
        ProgramFolderTree::createFolders();
        putSettings("[TrainSim]\r\nPath=" + simulator().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        put(LoadSlot::savesFolder(simulator()) + "\\game.sav", "game");
        put(LoadSlot::savesFolder(simulator()) + "\\second.sav", "second");
        put(slot() + "\\ACTIVITIES\\edited.act", "edited");
        put(slot() + "\\ACTIVITIES\\new.act", "new");
        EXPECT_TRUE(FileSystem::makePath(slot() + "\\PATHS"));
        put(library() + "\\activities\\activities\\Old\\edited.act", "older");
    }

    // Merges in a child process killed before its operation of that number;
    // how the child ended.
    int mergeKilledAt(int call) const
    {
        const pid_t child = ::fork();
        // The child leaves only by _exit, so no exit handlers of the forked test process run in
        // it.
        if (child == 0) {
            FileSystem::FailingOperation kill(FileSystem::AnyOperation | FileSystem::Operation::Sync);
            kill.runAt(call, [] { ::_exit(Killed); });
            ::_exit(PreviousRoute::mergeBack(simulator(), "Old").ok() ? Merged : Failed);
        }
        int status = 0;
        // Gives -1 when fork or waitpid fails, or when a signal ended the child, so the caller's
        // assertion reports it.
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    // The program's temporaries below a native folder, by their paths.
    static QStringList temporariesBelow(const QString& nativeFolder)
    {
        QStringList found;
        QDirIterator it(nativeFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Matches on the entry's own name, so temporary files and folders at any depth both
            // count.
            if (it.fileName().startsWith(".sorvane-"))
                found.append(path);
        }
        return found;
    }
};

TEST_F(KilledMergeTest, AStartAfterAKillAnywhereLeavesNoTemporaryNorAnEmptyFolder)
{
    const DiskSnapshot arranged(m_temp.path());
    int ended = Killed;
    // Call 1 kills before the first operation, and each round kills one later. The loop stops at
    // the first run the kill did not reach: Merged, or a failed assertion.
    for (int call = 1; ended == Killed; ++call) {
        SCOPED_TRACE("killed before operation " + std::to_string(call));
        arranged.restore();
        ended = mergeKilledAt(call);
        ASSERT_TRUE(ended == Killed || ended == Merged) << ended;
        // Dropping cached paths and program state lets the start-up see only what is on disk, as a
        // new process would.
        WinPath::clearCache();
        ProgramState::reset();

        StartupSequence::run({ LibraryIndex::NoRouteLoaded });

        EXPECT_EQ(temporariesBelow(m_temp.path()), QStringList());
        QList<std::optional<QString>> folders { Library::saves("Old") };
        for (const PreviousRoute::HandedFolder& folder : PreviousRoute::activityFolders())
            folders.append(Library::activityFolder(folder.kind, "Old"));
        for (const std::optional<QString>& folder : folders) {
            const QString onDisk = WinPath::toNative(*folder);
            const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
            EXPECT_TRUE(!QFileInfo::exists(onDisk) || !QDir(onDisk).isEmpty(all)) << onDisk.toStdString();
        }
        if (HasFailure())
            break;
    }
    // These checks see the last round, whose merge finished: the slot's edited.act replaced the
    // library's older copy, and the empty PATHS folder filed nothing.
    EXPECT_EQ(bytes(library() + "\\Saves\\Old\\game.sav"), "game");
    EXPECT_EQ(bytes(library() + "\\activities\\activities\\Old\\edited.act"), "edited");
    EXPECT_FALSE(exists(library() + "\\activities\\paths\\Old"));
}

} // namespace
