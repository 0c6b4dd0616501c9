/*
 * Checks StateReconcile::handBack, which settles the slot's saves folder back into the library's
 * saves for route key Old. Each row is laid out by arrange: the lent files are put in the library
 * to record a LentState base, then the library is emptied and refilled with its current files, and
 * the slot gets its own files. handBack then runs twice, and after each run the library must equal
 * the row's after while the slot stays unchanged; the note is checked on the first run only. A
 * second test makes each file operation and sync fail in turn, requiring that nothing kept is lost
 * and that a rerun converges.
 */
#include "support/DiskSnapshot.h"
#include "support/LoaderTest.h"
#include "support/RowName.h"
#include "support/UnreadableFile.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/WinPath.h"
#include "core/loader/LentState.h"
#include "core/loader/StateReconcile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <ostream>

// The hand-back's decision, file by file, between what the load lent the
// slot (the base), what the library holds now and what the slot holds now;
// each row run twice, the second time changing nothing.
namespace {

using FileSystem::FailingOperation;
using FileSystem::Operation;

// Files below a folder by their "/"-separated paths, and their bytes.
using Files = QMap<QString, QByteArray>;

// Which phrases the note must carry: the one about files the slot did not hold as the library does
// (Kept), the one about numbered names (Numbered), both, or neither.
enum class Noted { Nothing, Kept, Numbered, Both };

// One decision row: the lent files or none, the library's and the slot's current files, the
// library's expected files, and the expected note.
struct ReconcileRow {
    const char* name;
    // What the load lent; none for a record that does not say.
    std::optional<Files> lent;
    Files library;
    Files slot;
    Files after; // the library's
    // Checked by notes against the first run's note.
    Noted noted;
    // Made in the slot's saves folder as a socket, which holds no bytes.
    QString unordinary = {};
};

void PrintTo(const ReconcileRow& row, std::ostream* out)
{
    *out << row.name;
}

class StateReconcileTest : public LoaderTest {
protected:
    // Creates both saves folders up front, so rows with no files still have folders to list,
    // compare and empty.
    StateReconcileTest()
    {
        EXPECT_TRUE(FileSystem::makePath(LoadSlot::savesFolder(simulator())));
        EXPECT_TRUE(FileSystem::makePath(*Library::saves(Key)));
    }

    static inline const QString Key = QStringLiteral("Old");

    // Both folders pass through WinPath::toNative, because putFiles, empty and filesBelow work on
    // them directly with QDir and QFile.
    QString slotSaves() const { return WinPath::toNative(LoadSlot::savesFolder(simulator())); }
    static QString librarySaves() { return WinPath::toNative(*Library::saves(Key)); }

    // Writes each entry after creating its parent folders from the '/'-separated key, then clears
    // WinPath's cache so nothing cached before the write is used afterwards.
    static void putFiles(const QString& nativeFolder, const Files& files)
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = nativeFolder + '/' + it.key();
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        WinPath::clearCache();
    }

    // Removes the folder with everything in it and recreates it empty; the cache is cleared for
    // the same reason as in putFiles.
    static void empty(const QString& nativeFolder)
    {
        ASSERT_TRUE(QDir(nativeFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(nativeFolder));
        WinPath::clearCache();
    }

    // An empty folder shows as its path and "/".
    static Files filesBelow(const QString& nativeFolder)
    {
        Files files;
        // Hidden and system entries count too, so dot files and the socket rows show up in every
        // comparison.
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QDirIterator it(nativeFolder, all, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(nativeFolder).relativeFilePath(path);
            // Folders appear only when they are empty; a non-empty one is already implied by its
            // files' paths.
            if (it.fileInfo().isDir()) {
                if (QDir(path).isEmpty(all))
                    files.insert(relative + '/', {});
                continue;
            }
            QFile file(path);
            // An entry that cannot be opened, such as the socket some rows make, reads as
            // <unreadable>, so it still compares equal to itself across the two listings.
            files.insert(
                relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
        }
        return files;
    }

    // The library holds the row's base as the load lent it, then the slot
    // and the library are as the row has them.
    std::optional<QList<LentState::File>> arrange(const ReconcileRow& row)
    {
        std::optional<QList<LentState::File>> base;
        // LentState::lent reads the library as it stands, so the lent files stay there only while
        // the base is taken; a row without a lent record passes no base at all.
        if (row.lent) {
            putFiles(librarySaves(), *row.lent);
            base = LentState::lent({ simulator(), slot(), Key });
            empty(librarySaves());
        }
        putFiles(librarySaves(), row.library);
        putFiles(slotSaves(), row.slot);
        // The socket is made after the ordinary files and in the slot only.
        if (!row.unordinary.isEmpty()) {
            EXPECT_TRUE(makeUnreadableFile(slotSaves() + '/' + row.unordinary));
            WinPath::clearCache();
        }
        return base;
    }

    StateReconcile::Handed handBack(const std::optional<QList<LentState::File>>& base) const
    {
        return StateReconcile::handBack(simulator(), Key, base);
    }
};

// Two phrases map the note to Noted, the numbered one in singular or plural wording; each must be
// present exactly when the row expects it, so an unexpected phrase fails as well.
bool notes(const QString& note, Noted noted)
{
    const bool kept = note.contains("which the load slot did not hold as the library does");
    const bool numbered = note.contains("under a numbered name") || note.contains("under numbered names");
    return kept == (noted == Noted::Kept || noted == Noted::Both)
        && numbered == (noted == Noted::Numbered || noted == Noted::Both);
}

class ReconcileRowTest : public StateReconcileTest, public ::testing::WithParamInterface<ReconcileRow> { };

TEST_P(ReconcileRowTest, TheLibraryLosesOnlyWhatTheLoadLentAndTheUserDeletedOrChanged)
{
    const ReconcileRow& row = GetParam();
    const auto base = arrange(row);
    const Files slotBefore = filesBelow(slotSaves());
    // The second run starts from the first run's result and must leave the library the same, so
    // every decision has to be stable when repeated.
    for (const char* run : { "first run", "run again" }) {
        SCOPED_TRACE(run);
        const StateReconcile::Handed handed = handBack(base);
        ASSERT_TRUE(handed.ok()) << handed.step.failure.toStdString();
        EXPECT_EQ(filesBelow(librarySaves()), row.after);
        // slotBefore is taken after arranging, so any change handBack makes to the slot shows up
        // here.
        EXPECT_EQ(filesBelow(slotSaves()), slotBefore) << "the slot is not changed";
        if (QString(run) == "first run") {
            EXPECT_TRUE(notes(handed.note, row.noted)) << handed.note.toStdString();
        }
    }
}

const ReconcileRow Rows[] = {
    { "lent and deleted in the slot", Files { { "a.sav", "a" } }, { { "a.sav", "a" } }, {}, {},
        Noted::Nothing },
    { "lent and changed in the slot", Files { { "a.sav", "a" } }, { { "a.sav", "a" } }, { { "a.sav", "a2" } },
        { { "a.sav", "a2" } }, Noted::Nothing },
    { "lent and changed in the library since", Files { { "a.sav", "a" } }, { { "a.sav", "a3" } },
        { { "a.sav", "a" } }, { { "a.sav", "a3" } }, Noted::Kept },
    { "lent, changed in the library and deleted in the slot", Files { { "a.sav", "a" } },
        { { "a.sav", "a3" } }, {}, { { "a.sav", "a3" } }, Noted::Kept },
    { "gained by the library since the load", Files {}, { { "b.sav", "b" } }, { { "a.sav", "a" } },
        { { "a.sav", "a" }, { "b.sav", "b" } }, Noted::Kept },
    { "new in the slot", Files { { "a.sav", "a" } }, { { "a.sav", "a" } },
        { { "a.sav", "a" }, { "c.sav", "c" } }, { { "a.sav", "a" }, { "c.sav", "c" } }, Noted::Nothing },
    { "changed on both sides", Files { { "a.sav", "a" } }, { { "a.sav", "a3" } }, { { "a.sav", "a2" } },
        { { "a.sav", "a2" }, { "a (2).sav", "a3" } }, Noted::Numbered },
    { "gained on both sides under one name", Files {}, { { "a.sav", "a3" } }, { { "a.sav", "a2" } },
        { { "a.sav", "a2" }, { "a (2).sav", "a3" } }, Noted::Numbered },
    { "letter-case twins in the slot", Files {}, {}, { { "Run.sav", "lower" }, { "RUN.SAV", "upper" } },
        { { "RUN.SAV", "upper" }, { "Run (2).sav", "lower" } }, Noted::Numbered },
    { "letter-case twins, the library holding one name", Files { { "Run.sav", "lower" } },
        { { "Run.sav", "lower" } }, { { "Run.sav", "lower" }, { "RUN.SAV", "upper" } },
        { { "Run.sav", "lower" }, { "RUN (2).SAV", "upper" } }, Noted::Numbered },
    { "letter case changed in the slot", Files { { "Run.sav", "run" } }, { { "Run.sav", "run" } },
        { { "RUN.SAV", "run 2" } }, { { "Run.sav", "run 2" } }, Noted::Nothing },
    // The slot took one of them, which the load does not count as lent.
    { "letter-case twins in the library, one name in the slot",
        Files { { "Run.sav", "lower" }, { "RUN.SAV", "upper" } },
        { { "Run.sav", "lower" }, { "RUN.SAV", "upper" } }, { { "RUN.SAV", "lower" } },
        { { "Run.sav", "lower" }, { "RUN.SAV", "upper" } }, Noted::Kept },
    { "folder new in the slot", Files {}, {}, { { "Runs/2024/notes.txt", "notes" } },
        { { "Runs/2024/notes.txt", "notes" } }, Noted::Nothing },
    { "lent folder deleted in the slot", Files { { "Runs/notes.txt", "notes" } },
        { { "Runs/notes.txt", "notes" } }, {}, {}, Noted::Nothing },
    { "lent folder deleted in the slot, the library's own in it", Files { { "Runs/notes.txt", "notes" } },
        { { "Runs/notes.txt", "notes" }, { "Runs/mine.txt", "mine" } }, {}, { { "Runs/mine.txt", "mine" } },
        Noted::Kept },
    { "lent file moved into a folder in the slot", Files { { "a.sav", "a" } }, { { "a.sav", "a" } },
        { { "Runs/a.sav", "a" } }, { { "Runs/a.sav", "a" } }, Noted::Nothing },
    { "socket in the slot under a lent name", Files { { "s.sav", "s" } }, { { "s.sav", "s" } }, {},
        { { "s.sav", "s" } }, Noted::Nothing, "s.sav" },
    { "name no library file can take", Files {}, {}, { { "a\\b.sav", "ab" }, { "ok.sav", "ok" } },
        { { "ok.sav", "ok" } }, Noted::Nothing },
    // Without a base nothing of the library's goes.
    { "no base, a file of the library's", std::nullopt, { { "b.sav", "b" } }, { { "a.sav", "a" } },
        { { "a.sav", "a" }, { "b.sav", "b" } }, Noted::Nothing },
    { "no base, other bytes under one name", std::nullopt, { { "a.sav", "a3" } }, { { "a.sav", "a2" } },
        { { "a.sav", "a2" }, { "a (2).sav", "a3" } }, Noted::Nothing },
    { "no base, letter-case twins", std::nullopt, {}, { { "Run.sav", "lower" }, { "RUN.SAV", "upper" } },
        { { "RUN.SAV", "upper" }, { "Run (2).sav", "lower" } }, Noted::Nothing },
    // What a hand-back cut short left.
    { "again: the library holds the slot's bytes", Files { { "a.sav", "a" } }, { { "a.sav", "a2" } },
        { { "a.sav", "a2" } }, { { "a.sav", "a2" } }, Noted::Nothing },
    { "again: the library's own set aside, the slot's not in yet", Files { { "a.sav", "a" } },
        { { "a (2).sav", "a3" } }, { { "a.sav", "a2" } }, { { "a.sav", "a2" }, { "a (2).sav", "a3" } },
        Noted::Kept },
    { "again: a twin added under a numbered name", Files {},
        { { "RUN.SAV", "upper" }, { "Run (2).sav", "lower" } },
        { { "Run.sav", "lower" }, { "RUN.SAV", "upper" } },
        { { "RUN.SAV", "upper" }, { "Run (2).sav", "lower" } }, Noted::Kept },
    { "again: a lent file deleted already", Files { { "a.sav", "a" }, { "b.sav", "b" } },
        { { "b.sav", "b" } }, { { "b.sav", "b" } }, { { "b.sav", "b" } }, Noted::Nothing },
};

// Each row's prose name is turned into its test's name by rowTestName.
INSTANTIATE_TEST_SUITE_P(Decisions, ReconcileRowTest, ::testing::ValuesIn(Rows),
    [](const ::testing::TestParamInfo<ReconcileRow>& row) { return rowTestName(row.param.name); });

// Every kind of decision at once, with each file operation failing in turn,
// flushes too: the hand-back stops red, the slot keeps all it held, the
// library loses nothing it is to keep, and the hand-back run again ends as
// one that met no failure.
TEST_F(StateReconcileTest, AFailureAnywhereLosesNothingAndARunAgainConverges)
{
    // Mixes every decision: a lent file deleted, one changed in the slot, one changed on both
    // sides, a library gain, new slot files and folders, a lent folder gone from the slot, and
    // letter-case twins.
    const ReconcileRow row { "all at once",
        Files { { "deleted.sav", "deleted" }, { "changed.sav", "changed" }, { "both.sav", "both" },
            { "Runs/gone.txt", "gone" } },
        { { "deleted.sav", "deleted" }, { "changed.sav", "changed" }, { "both.sav", "both in the library" },
            { "gained.sav", "gained" }, { "Runs/gone.txt", "gone" } },
        { { "changed.sav", "changed in the slot" }, { "both.sav", "both in the slot" }, { "new.sav", "new" },
            { "Runs/new.txt", "new run" }, { "Notes/n.txt", "n" }, { "Run.sav", "lower" },
            { "RUN.SAV", "upper" } },
        { { "changed.sav", "changed in the slot" }, { "both.sav", "both in the slot" },
            { "both (2).sav", "both in the library" }, { "gained.sav", "gained" }, { "new.sav", "new" },
            { "Runs/new.txt", "new run" }, { "Notes/n.txt", "n" }, { "RUN.SAV", "upper" },
            { "Run (2).sav", "lower" } },
        Noted::Both };
    const auto base = arrange(row);
    const Files slotBefore = filesBelow(slotSaves());
    // Snapshot of the whole temp tree after arranging; each failing round restores it, so every
    // nth failure starts from the same disk.
    const DiskSnapshot arranged(m_temp.path());
    int calls = 0;
    {
        // A first run with nothing failing only counts the file operations and syncs, which gives
        // the number of failure points to try.
        FailingOperation counting(FileSystem::AnyOperation | Operation::Sync);
        ASSERT_TRUE(handBack(base).ok());
        calls = counting.calls();
    }
    ASSERT_EQ(filesBelow(librarySaves()), row.after);
    for (int nth = 1; nth <= calls; ++nth) {
        SCOPED_TRACE("operation " + std::to_string(nth) + " of " + std::to_string(calls) + " failed");
        arranged.restore();
        {
            // Exactly the nth counted operation fails, and the run must then report failure.
            FailingOperation fault(FileSystem::AnyOperation | Operation::Sync, nth);
            EXPECT_FALSE(handBack(base).ok());
        }
        EXPECT_EQ(filesBelow(slotSaves()), slotBefore);
        const Files library = filesBelow(librarySaves());
        // Every byte content the library must end with is still in the library or in the slot, so
        // no kept content is lost even while the library lacks it.
        for (const QByteArray& kept : row.after) {
            EXPECT_TRUE(library.values().contains(kept) || slotBefore.values().contains(kept))
                << kept.toStdString();
        }
        // Cleared before the retry, as after every direct disk change in this file, because the
        // restore and the failed run changed the disk.
        WinPath::clearCache();
        ASSERT_TRUE(handBack(base).ok());
        EXPECT_EQ(filesBelow(librarySaves()), row.after);
        // The folder holding the library's saves must contain only Old after the retry, so a
        // failed run leaves no extra folder behind it.
        EXPECT_EQ(QDir(QFileInfo(librarySaves()).path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { "Old" })
            << "no folder left half-built";
    }
}

} // namespace
