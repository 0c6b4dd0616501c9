/*
 * Tests the file helpers that take Windows-style paths on drive C mapped to a temporary folder:
 * existence and folder checks, attributes, tree deletion and copying, CRC and folder walking. It
 * also tests random-step progress and small text helpers. The fixture maps the drive before each
 * test, so "C:\\…" names resolve inside the TempFolder whatever their case. onDisk gives the
 * native path for checks made with Qt directly. Faults come from FileSystem::FailingOperation,
 * which lasts for its scope, and QFile::link makes the symbolic links whose handling is checked.
 */
#include "support/PermissionsBindRoot.h"
#include "support/TempFolder.h"

#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileCrc.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/FolderWalker.h"
#include "core/common/IsInArray.h"
#include "core/common/IsPathAFolder.h"
#include "core/common/ProperCase.h"
#include "core/common/RandomStepProgress.h"
#include "core/common/SetAttributes.h"
#include "core/common/StripNulls.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>
#include <zlib.h>

namespace {

class FileHelpersTest : public ::testing::Test {
protected:
    // Each test gets a new fixture and so a new TempFolder, which is why the drive is mapped again
    // every time.
    void SetUp() override { WinPath::mapDrive(u'C', m_temp.path()); }

    QString onDisk(const QString& relative) const { return m_temp.nativePath(relative); }

    TempFolder m_temp;
};

TEST_F(FileHelpersTest, FileExistsWhenASearchFindsAnything)
{
    m_temp.createFile("lib/routes/one.svz");
    m_temp.createFolder("lib/Folder");
    struct Case {
        QString path;
        bool exists;
    };
    // A trailing separator makes a folder path not found, wildcards are matched, the drive root
    // and empty text are not found, and a native path in the wrong case is still found.
    const Case cases[] = {
        { "C:\\lib\\Folder", true },
        { "C:\\LIB\\folder", true },
        { "C:\\lib\\Folder\\", false },
        { "C:\\lib\\Folder/", false },
        { "C:\\lib\\Folder\\*.*", true }, // "." and ".." of an empty folder
        { "C:\\lib\\routes\\*.svz", true },
        { "C:\\lib\\routes\\*.zip", false },
        { "C:\\lib\\routes\\ONE.SVZ", true },
        { "C:\\lib\\missing.txt", false },
        { "C:\\missing\\*.*", false },
        { "", false },
        { "C:\\", false },
        { "C:", false },
        { "/", false },
        { m_temp.path() + "/LIB/Routes/one.svz", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path.toStdString();
}

TEST_F(FileHelpersTest, SetAttributesKeepsOnlyReadOnlyAndUsesTheWholePath)
{
    // A path far beyond 255 characters.
    const QString folder
        = QString("deep/") + QString(120, 'a') + "/" + QString(120, 'b') + "/" + QString(60, 'c');
    m_temp.createFile(folder + "/file.txt");
    const QString path = "C:\\" + QString(folder).replace('/', '\\') + "\\file.txt";
    ASSERT_GT(path.size(), 300);
    struct Case {
        long attributes;
        bool readOnly;
    };
    // Only the read-only bit decides. Archive, Normal and Hidden|System leave the file writable,
    // while ReadOnly together with 32 still sets it.
    const Case cases[] = { { FileAttribute::ReadOnly, true }, { FileAttribute::Archive, false },
        { FileAttribute::ReadOnly | 32, true }, { FileAttribute::Normal, false },
        { FileAttribute::Hidden | FileAttribute::System, false } };
    for (const Case& c : cases) {
        // A nonzero return means success; the missing file below gives 0.
        EXPECT_NE(SetAttributes(path, c.attributes), 0) << c.attributes;
        EXPECT_EQ(FileSystem::stat(path)->readOnly, c.readOnly) << c.attributes;
    }
    EXPECT_EQ(SetAttributes("C:\\missing.txt", FileAttribute::Archive), 0);
}

TEST_F(FileHelpersTest, IsPathAFolderAsTheShellAnswers)
{
    m_temp.createFile("Sim/train.exe");
    ASSERT_TRUE(QFile::link(onDisk("Sim"), onDisk("SimLink")));
    struct Case {
        QString path;
        bool folder;
    };
    // A trailing backslash, the drive root and a link to a folder all count as folders; a relative
    // "Sim" and empty text do not.
    const Case cases[]
        = { { "C:\\sim", true }, { "C:\\Sim\\", true }, { "C:\\", true }, { "C:\\simlink", true },
              { "C:\\Sim\\train.exe", false }, { "C:\\Nothing", false }, { "", false }, { "Sim", false } };
    for (const Case& c : cases)
        EXPECT_EQ(IsPathAFolder(c.path), c.folder) << c.path.toStdString();
}

TEST_F(FileHelpersTest, DelTreeRemovesEverythingReadOnlyFilesIncluded)
{
    // The same tree, built afresh for each spelling, is deleted whether the path differs in case,
    // ends in a separator, uses forward slashes or has blanks around it; 0 means success.
    for (const QString spelling : { "C:\\Tree", "C:\\tree\\", "  c:/TREE/  " }) {
        m_temp.createFile("Tree/top.txt");
        m_temp.createFile("Tree/.hidden");
        m_temp.createFile("Tree/One/one.txt");
        m_temp.createFile("Tree/One/Two/locked.txt");
        m_temp.createFolder("Tree/Empty");
        // A read-only file deep inside must not stop the deletion.
        ASSERT_NE(SetAttributes("C:\\Tree\\One\\Two\\locked.txt", FileAttribute::ReadOnly), 0);

        EXPECT_EQ(DelTree(spelling), 0) << spelling.toStdString();
        EXPECT_FALSE(QFile::exists(onDisk("Tree"))) << spelling.toStdString();
        EXPECT_FALSE(FileExists("C:\\Tree"));
    }
}

TEST_F(FileHelpersTest, DelTreeRefusesWhatIsNoFolderOfItsOwn)
{
    m_temp.createFile("Tree/keep.txt");
    m_temp.createFile("file.txt");
    ASSERT_TRUE(QFile::link(onDisk("Tree"), onDisk("link")));
    // Blank text, roots, a relative path, a missing folder, a link, a file, and a path ending in
    // ".." are each expected to give -1.
    const QString refused[] = {
        "",
        "  ",
        "C:",
        "C:\\",
        "C:\\\\",
        "/",
        "//",
        "routes\\x",
        "C:\\missing",
        "C:\\link",
        "C:\\file.txt",
        "C:\\Tree\\..",
    };
    for (const QString& path : refused)
        EXPECT_EQ(DelTree(path), -1) << path.toStdString();
    // After all the refusals, the tree, the link and the file are still there.
    EXPECT_TRUE(QFile::exists(onDisk("Tree/keep.txt")));
    EXPECT_TRUE(QFile::exists(onDisk("link")));
    EXPECT_TRUE(QFile::exists(onDisk("file.txt")));
}

TEST_F(FileHelpersTest, DelTreeRemovesLinksInsideWithoutFollowingThem)
{
    m_temp.createFile("outside/keep.txt");
    m_temp.createFolder("Tree/Sub");
    // One folder link and one file link inside the tree both point outside it.
    ASSERT_TRUE(QFile::link(onDisk("outside"), onDisk("Tree/Sub/folderlink")));
    ASSERT_TRUE(QFile::link(onDisk("outside/keep.txt"), onDisk("Tree/filelink")));

    EXPECT_EQ(DelTree("C:\\Tree"), 0);
    EXPECT_FALSE(QFile::exists(onDisk("Tree")));
    // The links went with the tree, but the file they led to is still there.
    EXPECT_TRUE(QFile::exists(onDisk("outside/keep.txt")));
}

TEST_F(FileHelpersTest, CopyAllFilesCountsEveryMatchAndCopiesTheFiles)
{
    m_temp.createFile("src/a.txt", "a");
    m_temp.createFile("src/b.zip", "b");
    m_temp.createFile("dest/b.zip", "old");
    // The destination copy is made read-only; the check below shows it is still replaced with the
    // source's bytes.
    ASSERT_NE(SetAttributes("C:\\dest\\b.zip", FileAttribute::ReadOnly), 0);
    int entries = 0;
    // The first callback runs once per matched entry; the second, empty here, takes messages.
    const CopyAllFilesReport report { [&] { ++entries; }, {} };

    const CopyAllFilesResult copied = CopyAllFiles("C:\\src\\", "C:\\dest\\", "*.*", report);
    // Two files give 4 matches under "*.*". After a sub-folder is added below, the count becomes
    // 5, and "*.ZIP" gives 1.
    EXPECT_EQ(copied.matched, 4);
    EXPECT_EQ(copied.failed, 0);
    EXPECT_EQ(entries, 4);
    EXPECT_TRUE(QFile::exists(onDisk("dest/a.txt")));
    QFile replaced(onDisk("dest/b.zip"));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), "b");

    // Sub-folders count when matched, but are not copied.
    m_temp.createFile("src/Sub/inner.txt");
    EXPECT_EQ(CopyAllFiles("C:\\SRC\\", "C:\\other\\", "*.*").matched, 5);
    EXPECT_EQ(CopyAllFiles("C:\\src\\", "C:\\zips\\", "*.ZIP").matched, 1);
    EXPECT_TRUE(QFile::exists(onDisk("other/a.txt")));
    EXPECT_FALSE(QFile::exists(onDisk("other/Sub")));
    EXPECT_TRUE(QFile::exists(onDisk("zips/b.zip")));
}

TEST_F(FileHelpersTest, CopyAllFilesTellsWhenNothingMatches)
{
    m_temp.createFile("src/a.txt");
    for (const QString source : { "C:\\src\\", "C:\\missing\\" }) {
        std::vector<QString> told;
        bool entered = false;
        // Here both callbacks record what they receive.
        const CopyAllFilesReport report { [&] { entered = true; },
            [&](const QString& text) { told.push_back(text); } };
        const CopyAllFilesResult copied = CopyAllFiles(source, "C:\\dest\\", "*.zip", report);
        EXPECT_EQ(copied.matched, 0) << source.toStdString();
        EXPECT_EQ(copied.failed, 0) << source.toStdString();
        // A source with no matches and a missing source each give one message and no entry
        // callback.
        EXPECT_EQ(told, std::vector<QString> { "No new routes found." }) << source.toStdString();
        EXPECT_FALSE(entered);
    }
    // The destination folder is made even though nothing was copied.
    EXPECT_TRUE(FileSystem::isFolder("C:\\dest"));
}

TEST_F(FileHelpersTest, CopyAllFilesCountsWhatDidNotArrive)
{
    m_temp.createFile("src/a.txt", "a");
    m_temp.createFile("src/b.txt", "b");
    {
        // The second copy fails, so b.txt does not arrive and one failure is counted out of two
        // matches.
        FileSystem::FailingOperation fault(FileSystem::Operation::Copy, 2);
        const CopyAllFilesResult copied = CopyAllFiles("C:\\src\\", "C:\\dest\\", "*.txt");
        EXPECT_EQ(copied.matched, 2);
        EXPECT_EQ(copied.failed, 1);
        EXPECT_FALSE(QFile::exists(onDisk("dest/b.txt")));
    }
    {
        // A source that is there but cannot be listed may hold anything: a
        // copy whose source is deleted next must not pass for a whole one.
        m_temp.createFile("locked/c.txt");
        const PermissionsBindRoot bound;
        // The rest of this block runs only if bound.holds() is true.
        ASSERT_TRUE(bound.holds());
        // Read permission is removed, so "locked" exists but cannot be listed.
        ASSERT_TRUE(QFile::setPermissions(onDisk("locked"), QFile::WriteOwner | QFile::ExeOwner));
        // The durable copy counts the unlisted source as one failure; the plain copy counts none.
        EXPECT_EQ(CopyAllFilesDurably("C:\\locked\\", "C:\\kept\\", "*.*").failed, 1);
        EXPECT_EQ(CopyAllFiles("C:\\locked\\", "C:\\kept\\", "*.*").failed, 0)
            << "as a folder without matches";
        ASSERT_TRUE(
            QFile::setPermissions(onDisk("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // The first folder creation fails, so the destination folder is counted as failed and so is
    // each of its two files.
    FileSystem::FailingOperation fault(FileSystem::Operation::MakeFolder, 1);
    EXPECT_EQ(CopyAllFiles("C:\\src\\", "C:\\nowhere\\", "*.txt").failed, 3) << "the folder and both files";
}

// A link the user keeps in the destination under a sub-folder's name leads
// to files of the user's own: a tree copy writes nothing through it, and
// one whose source is deleted next does not pass for whole.
TEST_F(FileHelpersTest, CopyFolderTreeWritesNothingThroughALinkInTheDestination)
{
    m_temp.createFile("src/Runs/a.sav", "library");
    m_temp.createFile("src/top.sav", "top");
    m_temp.createFile("elsewhere/a.sav", "user's own");
    m_temp.createFolder("dest");
    ASSERT_TRUE(QFile::link(onDisk("elsewhere"), onDisk("dest/Runs")));

    // The plain tree copy reports no failure; the durable one reports one and names the link as
    // its first failure.
    EXPECT_EQ(CopyFolderTree("C:\\src\\", "C:\\dest\\").failed, 0);
    const CopyAllFilesResult durable = CopyFolderTreeDurably("C:\\src\\", "C:\\dest\\");
    EXPECT_EQ(durable.failed, 1);
    EXPECT_EQ(durable.firstFailed, "C:\\dest\\Runs");

    QFile kept(onDisk("elsewhere/a.sav"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "user's own");
    EXPECT_TRUE(QFile::exists(onDisk("dest/top.sav")));
    // The user's file keeps its bytes, the top-level file is copied, and the link stays a link.
    EXPECT_TRUE(QFileInfo(onDisk("dest/Runs")).isSymLink());
}

// A route's largest files run to hundreds of megabytes: the CRC of one
// takes no more memory than a piece of it.
TEST_F(FileHelpersTest, FileCrcOfALargeFileTakesTheMemoryOfAPieceOfIt)
{
    // A 1 MiB piece written 64 times, with its first byte set to the loop index so each piece
    // differs; the expected CRC is built piece by piece with zlib.
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < piece.size(); ++i)
        piece[i] = char(i * 7 + i / 251);
    QFile file(onDisk("large.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    uLong expected = crc32(0L, Z_NULL, 0);
    for (int i = 0; i < 64; ++i) {
        piece[0] = char(i);
        ASSERT_EQ(file.write(piece), piece.size());
        expected = crc32(expected, reinterpret_cast<const Bytef*>(piece.constData()), uInt(piece.size()));
    }
    file.close();
    rusage before {};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &before), 0);

    EXPECT_EQ(fileCrc32("C:\\large.bin"), std::optional(quint32(expected)));

    rusage after {};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &after), 0);
    // The peak in KiB: well below the file's 64 MiB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024);
}

TEST(RandomStepProgress, StepsFromOneToFiveAndWrapsToFiveAbove100)
{
    // The steps are nineteen 5s, then 3 and 4, then nineteen more 5s, then 1.
    std::vector<int> steps(19, 5);
    steps.insert(steps.end(), { 3, 4 });
    steps.insert(steps.end(), 19, 5);
    steps.push_back(1);
    std::size_t next = 0;
    // Each step is drawn with bounds 1 and 5.
    RandomStepProgress progress([&](int lo, int hi) {
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 5);
        return steps.at(next++);
    });
    EXPECT_EQ(progress.value(), 0);
    for (int i = 0; i < 19; ++i)
        progress.advance();
    EXPECT_EQ(progress.value(), 95);
    EXPECT_EQ(progress.advance(), 98);
    // Worked trace: 19 × 5 = 95, plus 3 is 98, and 98 + 4 = 102 would pass 100, so the value wraps
    // to 5.
    EXPECT_EQ(progress.advance(), 5); // 98 + 4 would pass 100
    for (int i = 0; i < 19; ++i)
        progress.advance();
    EXPECT_EQ(progress.value(), 100); // reaching 100 is no wrap
    // After nineteen more 5s, 5 + 95 = 100 stands; then 100 + 1 passes 100 and wraps to 5.
    EXPECT_EQ(progress.advance(), 5);
}

TEST(RandomStepProgress, DefaultSourceStaysInRange)
{
    RandomStepProgress progress;
    int previous = progress.value();
    for (int i = 0; i < 500; ++i) {
        const int value = progress.advance();
        const bool stepped = value - previous >= 1 && value - previous <= 5;
        // A value is accepted if it is a step of 1 to 5 up, or a wrap to 5 from above 95, the only
        // values a step of at most 5 can carry past 100.
        EXPECT_TRUE(stepped || (value == 5 && previous > 95)) << previous << " -> " << value;
        previous = value;
    }
}

TEST(TextHelpers, StripNullsAndIsInArray)
{
    const QChar nul(0);
    // The result is the text before the first NUL, and empty text when there is no NUL at all.
    EXPECT_EQ(StripNulls(QString("name.trk") + nul + "garbage" + nul), "name.trk");
    EXPECT_EQ(StripNulls(QString(nul) + "x"), "");
    EXPECT_EQ(StripNulls("no nul here"), "");

    const QStringList array { "USA1", "Europe1", "" };
    struct Case {
        QString value;
        bool found;
    };
    // Matching is exact and case-sensitive on whole elements. The empty value is found because the
    // list holds an empty string, and an empty list finds nothing.
    const Case cases[] = { { "USA1", true }, { "Europe1", true }, { "", true }, { "usa1", false },
        { "USA", false }, { "Europe", false }, { "1", false } };
    for (const Case& c : cases)
        EXPECT_EQ(IsInArray(c.value, array), c.found) << c.value.toStdString();
    EXPECT_FALSE(IsInArray("USA1", {}));
}

TEST(TextHelpers, ProperCaseStartsWordsOnlyAfterBlanksAndLineBreaks)
{
    const struct {
        const char* text;
        const char* proper;
    } cases[] = {
        { "my route", "My Route" },
        { "my_route-2", "My_route-2" },
        { "EUROPE1 extended", "Europe1 Extended" },
        { "a\tb\nc\vd\fe\rf", "A\tB\nC\vD\fE\rF" },
        { "o'neil's.line\\x 2nd", "O'neil's.line\\x 2nd" },
        { "  two  blanks", "  Two  Blanks" },
        { "", "" },
    };
    // A letter is capitalised at the start and after blanks or control whitespace; every other
    // letter is lower-cased, so "EUROPE1" becomes "Europe1". Underscores, hyphens, apostrophes,
    // dots and backslashes start no word.
    for (const auto& c : cases)
        EXPECT_EQ(ProperCase::apply(QString::fromLatin1(c.text)), QString::fromLatin1(c.proper)) << c.text;
    // A letter after a NUL is capitalised as well.
    EXPECT_EQ(ProperCase::apply(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
        QStringLiteral("A") + QChar(0) + QStringLiteral("B"));
}

TEST_F(FileHelpersTest, FolderWalkerEntersSubFoldersAtOnceAndNeverFollowsLinks)
{
    m_temp.createFile("Walk/b.txt");
    m_temp.createFile("Walk/Alpha/one.txt");
    m_temp.createFile("Walk/Alpha/Deep/two.txt");
    m_temp.createFile("Walk/c.txt");
    m_temp.createFile("outside/hidden-from-walk.txt");
    ASSERT_TRUE(QFile::link(onDisk("outside"), onDisk("Walk/link")));

    QStringList log;
    // The first callback gets each entry's path; the second is the event hook, whose markers are
    // removed here and checked in a later test.
    const FolderWalker walker([&](const QString& path) { log.append(path); }, [&] { log.append("|"); });
    walker.walk("C:\\walk\\*.*");
    log.removeAll("|");
    // A sub-folder's entries come before the files listed after it. The walked path keeps the
    // spelling given ("walk"), while names below keep their case on disk, and the link is listed
    // as an entry but not entered.
    EXPECT_EQ(log,
        QStringList({ "C:\\walk\\Alpha\\Deep\\two.txt", "C:\\walk\\Alpha\\one.txt", "C:\\walk\\b.txt",
            "C:\\walk\\c.txt", "C:\\walk\\link" }));
}

// Asked to, a walk follows links to folders after the real tree: a folder
// reached under another name is walked again under it, a link back to a
// folder on the path walked is a loop and ends there.
TEST_F(FileHelpersTest, FolderWalkerFollowingFolderLinksWalksEveryNameAndEndsLoops)
{
    m_temp.createFile("Walk/b.txt");
    m_temp.createFile("Walk/Alpha/one.txt");
    m_temp.createFile("outside/shared.txt");
    m_temp.createFile("outside/More/deep.txt");
    ASSERT_TRUE(QFile::link(onDisk("outside"), onDisk("Walk/A-link")));
    ASSERT_TRUE(QFile::link(onDisk("Walk/Alpha"), onDisk("Walk/0-again")));
    ASSERT_TRUE(QFile::link(onDisk("Walk"), onDisk("Walk/Alpha/up")));
    ASSERT_TRUE(QFile::link(onDisk("Walk"), onDisk("outside/More/back")));
    ASSERT_TRUE(QFile::link(onDisk("Walk/b.txt"), onDisk("Walk/file-link")));

    QStringList log;
    const FolderWalker walker(
        [&](const QString& path) { log.append(path); }, {}, FolderWalker::Links::FolderLinksFollowed);
    walker.walk("C:\\walk\\*.*");
    EXPECT_EQ(log,
        QStringList({ "C:\\walk\\Alpha\\one.txt", "C:\\walk\\b.txt", "C:\\walk\\file-link",
            "C:\\walk\\0-again\\one.txt", "C:\\walk\\A-link\\More\\deep.txt",
            "C:\\walk\\A-link\\shared.txt" }));
}

// Links that fan out level after level name one folder in ever more ways;
// the walk takes it under several of them, but not under all.
TEST_F(FileHelpersTest, FolderWalkerFollowingFolderLinksEndsInATreeOfLinks)
{
    constexpr int Levels = 12; // 4,096 ways down to the last level
    m_temp.createFile(QStringLiteral("Walk/L%1/bottom.txt").arg(Levels));
    for (int level = 0; level < Levels; ++level) {
        const QString folder = QStringLiteral("Walk/L%1").arg(level);
        ASSERT_TRUE(QDir().mkpath(onDisk(folder)));
        for (const char* name : { "/x", "/y" })
            ASSERT_TRUE(QFile::link(
                onDisk(QStringLiteral("Walk/L%1").arg(level + 1)), onDisk(folder + QLatin1String(name))));
    }

    int bottoms = 0;
    const FolderWalker walker([&](const QString& path) { bottoms += path.endsWith(u"bottom.txt"); }, {},
        FolderWalker::Links::FolderLinksFollowed);
    // Each level's x and y both link to the next level, so 2^12 = 4,096 paths lead to bottom.txt.
    walker.walk("C:\\walk\\L0\\*.*");
    EXPECT_GT(bottoms, 1);
    // More than one of those names is walked, but no more than MaxNamesPerFolder.
    EXPECT_LE(bottoms, FolderWalker::MaxNamesPerFolder);
}

TEST_F(FileHelpersTest, FolderWalkerLetsEventsThroughAfterEveryEntry)
{
    m_temp.createFile("Walk/a.txt");
    m_temp.createFile("Walk/b.txt");
    QStringList log;
    const FolderWalker walker(
        [&](const QString& path) { log.append(WinPath::fileName(path)); }, [&] { log.append("|"); });
    walker.walk("C:\\Walk\\*.*");
    // The event hook runs twice before the first entry and once after each entry.
    EXPECT_EQ(log, QStringList({ "|", "|", "a.txt", "|", "b.txt", "|" }));
}

} // namespace
