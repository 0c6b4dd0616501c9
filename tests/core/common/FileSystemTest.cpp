/*
 * Tests FileSystem, which resolves Windows-style "C:\\" paths case-blind against a folder mapped
 * as drive C. The tests cover pattern search and its order, the attributes reported for each
 * entry, renames, copies, whole-file writes and appends, multi-file writes that happen all at once
 * or not at all, links that are never followed, and folder creation and removal. The fixture's
 * helpers read the real disk through exact native paths, so the checks do not depend on FileSystem
 * itself. Several tests inject faults with FailingOperation and then check that nothing half-done
 * is left, including no ".sorvane-*" temporaries.
 */
#include "support/TempFolder.h"

#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/WinPath.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override { WinPath::mapDrive(u'C', m_temp.path()); }

    // Gives the exact on-disk path, with no case folding, for direct QFile and QFileInfo checks.
    QString onDisk(const QString& relative) const { return m_temp.nativePath(relative); }

    QByteArray contentOf(const QString& relative) const
    {
        QFile file(onDisk(relative));
        // A file that cannot be opened reads as "<missing>", so a missing file never equals the
        // expected content, not even empty content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Reduces entries to their names, so whole results, including their order, compare in one
    // check.
    static QStringList names(const QList<FileSystem::Entry>& entries)
    {
        QStringList result;
        for (const FileSystem::Entry& entry : entries)
            result.append(entry.name);
        return result;
    }

    TempFolder m_temp;
};

TEST_F(FileSystemTest, SearchFindsLikeTheProductInCaseBlindOrder)
{
    // The names mix upper and lower case, a leading dot, a leading underscore and a double
    // extension.
    for (const char* name :
        { "dir/b.txt", "dir/A.txt", "dir/_under", "dir/readme", "dir/.hidden", "dir/x.svz.bak" })
        m_temp.createFile(name);
    m_temp.createFolder("dir/Sub");
    struct Case {
        QString pattern;
        QStringList expected;
    };
    // Expected order is case-blind, with "_under" after the letters. "*.*" and "*" both include
    // "." and "..". "README.*" matches "readme", which has no extension, while "*.svz" does not
    // match "x.svz.bak". A pattern with a trailing backslash and a relative pattern both find
    // nothing, and "C:/dir/sub" finds the folder under its on-disk case "Sub".
    const Case cases[] = {
        { "C:\\DIR\\*.*",
            { ".", "..", ".hidden", "A.txt", "b.txt", "readme", "Sub", "x.svz.bak", "_under" } },
        { "C:\\dir\\*", { ".", "..", ".hidden", "A.txt", "b.txt", "readme", "Sub", "x.svz.bak", "_under" } },
        { "C:\\dir\\*.TXT", { "A.txt", "b.txt" } },
        { "C:\\dir\\?.txt", { "A.txt", "b.txt" } },
        { "C:\\dir\\README.*", { "readme" } },
        { "C:\\dir\\README", { "readme" } },
        { "C:/dir/sub", { "Sub" } },
        { "C:\\dir\\*.svz", {} },
        { "C:\\dir\\nothing*", {} },
        { "C:\\nowhere\\*.*", {} },
        { "C:\\dir\\", {} },
        { "dir\\*.*", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(FileSystem::search(c.pattern)), c.expected) << c.pattern.toStdString();
}

TEST_F(FileSystemTest, SearchReportsWhatEachEntryIs)
{
    m_temp.createFile("dir/.hidden", "12345");
    m_temp.createFolder("dir/Sub");
    // The link points at a folder, so the test can show that a link is reported as a link rather
    // than as a folder.
    ASSERT_TRUE(QFile::link(onDisk("dir/Sub"), onDisk("dir/link")));
    ASSERT_TRUE(FileSystem::setReadOnly("C:\\dir\\.hidden", true));

    const QList<FileSystem::Entry> entries = FileSystem::search("C:\\dir\\*.*");
    // The dotfile is reported as hidden; "." is not, even though it starts with a dot.
    ASSERT_EQ(names(entries), QStringList({ ".", "..", ".hidden", "link", "Sub" }));
    EXPECT_TRUE(entries[0].isFolder && !entries[0].hidden);
    EXPECT_TRUE(entries[2].hidden && entries[2].readOnly && !entries[2].isFolder);
    EXPECT_EQ(entries[2].size, 5);
    EXPECT_TRUE(entries[3].isSymLink && !entries[3].isFolder);
    EXPECT_TRUE(entries[4].isFolder && !entries[4].readOnly);
}

TEST(FileSystemPattern, MatchesLikeWindows)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // "?" matches zero or one character ("a.txt" and "ab.txt" both match "a?.txt") but never a dot
    // ("a.b" against "a?b"). "name.*" matches "Name", which has no extension, but not "names".
    // Matching is case-blind throughout.
    const Case cases[] = {
        { "abc", "*.*", true },
        { ".", "*.*", true },
        { "..", "*", true },
        { ".", "*.zip", false },
        { "Name", "name.*", true },
        { "name.txt", "NAME.*", true },
        { "names", "name.*", false },
        { "a.b.c", "*.C", true },
        { "a.svz.bak", "*.svz", false },
        { "a.txt", "a?.txt", true },
        { "ab.txt", "a?.txt", true },
        { "abc.txt", "a?.txt", false },
        { "a.b", "a?b", false },
        { "Sorvn-x.zip", "sorvn-*.*", true },
        { "t1_e.raw", "*_E.RAW", true },
        { "t1_n.raw", "*_e.raw", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSystem::matchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST_F(FileSystemTest, RenameNeverReplacesAndCanChangeCase)
{
    m_temp.createFile("a.txt", "a");
    m_temp.createFile("b.txt", "b");
    // "B.TXT" resolves to the existing b.txt, so this rename would replace another file; it is
    // refused and both files are left as they were.
    EXPECT_FALSE(FileSystem::rename("C:\\a.txt", "C:\\B.TXT"));
    EXPECT_EQ(contentOf("a.txt"), "a");
    EXPECT_EQ(contentOf("b.txt"), "b");

    // A rename that changes only the case succeeds, and the file then keeps only the new spelling.
    ASSERT_TRUE(FileSystem::rename("C:\\a.txt", "C:\\A.TXT"));
    EXPECT_EQ(contentOf("A.TXT"), "a");
    EXPECT_FALSE(QFile::exists(onDisk("a.txt")));
    EXPECT_EQ(names(FileSystem::search("C:\\a.txt")), QStringList({ "A.TXT" }));
}

TEST_F(FileSystemTest, CopyKeepsAttributesAndOverwritesOnlyWhenAsked)
{
    m_temp.createFile("from.txt", "new");
    m_temp.createFile("to.txt", "old");
    // The target exists and overwrite is false, so the copy is refused.
    EXPECT_FALSE(FileSystem::copyFile("C:\\from.txt", "C:\\to.txt", false));
    EXPECT_EQ(contentOf("to.txt"), "old");

    ASSERT_TRUE(FileSystem::setReadOnly("C:\\to.txt", true));
    ASSERT_TRUE(FileSystem::setReadOnly("C:\\from.txt", true));
    // Both names resolve case-blind to the existing files, so no "TO.TXT" is created, and even a
    // read-only target is overwritten. The read-only flag and the modification time are copied
    // from the source.
    ASSERT_TRUE(FileSystem::copyFile("C:\\FROM.TXT", "C:\\TO.TXT", true));
    EXPECT_EQ(contentOf("to.txt"), "new");
    EXPECT_FALSE(QFile::exists(onDisk("TO.TXT")));
    EXPECT_TRUE(FileSystem::stat("C:\\to.txt")->readOnly);
    EXPECT_EQ(QFileInfo(onDisk("to.txt")).lastModified(), QFileInfo(onDisk("from.txt")).lastModified());

    // Copying a file onto itself and copying a missing source both fail; the search after this
    // shows that neither left a file behind.
    EXPECT_FALSE(FileSystem::copyFile("C:\\to.txt", "C:\\to.txt", true));
    EXPECT_FALSE(FileSystem::copyFile("C:\\missing.txt", "C:\\x.txt", true));
    EXPECT_EQ(names(FileSystem::search("C:\\*.*")), QStringList({ ".", "..", "from.txt", "to.txt" }));
}

// The target stays as it was until the copy is committed; a copy not
// committed, or one that failed, leaves nothing behind.
TEST_F(FileSystemTest, APendingCopyReplacesItsTargetOnlyWhenCommitted)
{
    // A 3 MiB source (3 << 20 = 3,145,728 bytes).
    m_temp.createFile("from.zip", QByteArray(3 << 20, 'z'));
    m_temp.createFile("kept.zip", "older");
    {
        // "KEPT.zip" resolves to kept.zip; a discarded copy leaves it as it was.
        FileSystem::PendingCopy copy("C:\\from.zip", "C:\\KEPT.zip");
        copy.discard();
        EXPECT_EQ(contentOf("kept.zip"), "older");
    }
    {
        // A copy destroyed without commit or discard also leaves the target as it was.
        FileSystem::PendingCopy copy("C:\\from.zip", "C:\\kept.zip");
    }
    EXPECT_EQ(contentOf("kept.zip"), "older");
    {
        FileSystem::PendingCopy copy("C:\\from.zip", "C:\\kept.zip");
        EXPECT_EQ(contentOf("kept.zip"), "older");
        ASSERT_TRUE(copy.commit());
    }
    EXPECT_EQ(contentOf("kept.zip"), contentOf("from.zip"));
    {
        // The Copy fault hits at commit, which then answers false and leaves no other.zip behind.
        const FileSystem::FailingOperation copies(FileSystem::Operation::Copy, 1);
        FileSystem::PendingCopy refused("C:\\from.zip", "C:\\other.zip");
        EXPECT_FALSE(refused.commit());
    }
    FileSystem::PendingCopy missing("C:\\missing.zip", "C:\\kept.zip");
    EXPECT_FALSE(missing.commit());
    // The failures above left nothing behind: only the two original files remain.
    EXPECT_EQ(names(FileSystem::search("C:\\*.*")), QStringList({ ".", "..", "from.zip", "kept.zip" }));
}

// Each level after its parent, in the case given; a level that cannot be
// made does not stop the others.
TEST_F(FileSystemTest, ANewFolderTreeIsMadeBelowAFolderResolvedOnce)
{
    m_temp.createFolder("Routes");
    const QStringList below { "TILES", "TEXTURES", "TEXTURES\\SNOW", "World" };
    // "routes" resolves to the existing "Routes"; "custom" and the levels below it are made in the
    // case given.
    ASSERT_TRUE(FileSystem::makeNewFolderTree("C:\\routes\\custom", below));
    EXPECT_EQ(names(FileSystem::search("C:\\Routes\\custom\\*")),
        QStringList({ ".", "..", "TEXTURES", "TILES", "World" }));
    EXPECT_TRUE(FileSystem::isFolder("C:\\Routes\\custom\\TEXTURES\\SNOW"));

    // Trace: custom is call 1, TILES is call 2 and fails, then TEXTURES, TEXTURES\SNOW and World
    // make five calls in all. The failure does not stop the later levels, but the whole call
    // answers false.
    const FileSystem::FailingOperation second(FileSystem::Operation::MakeFolder, 2);
    EXPECT_FALSE(FileSystem::makeNewFolderTree("C:\\routes\\other", below));
    EXPECT_EQ(second.calls(), 5);
    EXPECT_FALSE(FileSystem::exists("C:\\Routes\\other\\TILES"));
    EXPECT_TRUE(FileSystem::isFolder("C:\\Routes\\other\\TEXTURES\\SNOW"));
}

TEST_F(FileSystemTest, LinksAreReportedAndRemovedNeverFollowed)
{
    m_temp.createFile("outside/keep.txt", "keep");
    m_temp.createFolder("dir");
    // One link points at a folder and one at a file, both outside dir, so the test can show that
    // nothing done through a link reaches its target.
    ASSERT_TRUE(QFile::link(onDisk("outside"), onDisk("dir/folderlink")));
    ASSERT_TRUE(QFile::link(onDisk("outside/keep.txt"), onDisk("dir/filelink")));

    EXPECT_TRUE(FileSystem::exists("C:\\dir\\FolderLink"));
    // A link is never taken for what it points at.
    EXPECT_FALSE(FileSystem::isFolder("C:\\dir\\folderlink"));
    EXPECT_FALSE(FileSystem::isFile("C:\\dir\\filelink"));
    EXPECT_TRUE(FileSystem::stat("C:\\dir\\filelink")->isSymLink);
    // Setting attributes, copying and removing an empty folder all refuse to act through a link.
    EXPECT_FALSE(FileSystem::setReadOnly("C:\\dir\\filelink", true));
    EXPECT_FALSE(FileSystem::copyFile("C:\\dir\\filelink", "C:\\copy.txt", true));
    EXPECT_FALSE(FileSystem::removeEmptyFolder("C:\\dir\\folderlink"));

    // removeFile removes the link itself, for a folder link as well as a file link, and the file
    // the link pointed at stays intact.
    EXPECT_TRUE(FileSystem::removeFile("C:\\dir\\folderlink"));
    EXPECT_TRUE(FileSystem::removeFile("C:\\dir\\filelink"));
    EXPECT_EQ(contentOf("outside/keep.txt"), "keep");
    EXPECT_FALSE(FileSystem::isFolder("C:\\dir\\folderlink"));
}

// Another process may swap a folder for a link while a walk that deletes is
// under way: after the walk listed its parent, before it opens the folder.
// What lies at the link's end stays.
TEST_F(FileSystemTest, AFolderSwappedForALinkMidWalkIsNotDeletedThrough)
{
    const struct {
        const char* name;
        std::function<void(const QString& tree)> walk;
    } walks[] = {
        { "tree removed", [](const QString& tree) { static_cast<void>(FileSystem::removeTree(tree)); } },
        { "temporaries swept",
            [](const QString& tree) { static_cast<void>(FileSystem::removeTemporaryFiles(tree, true)); } },
    };
    for (const auto& w : walks) {
        SCOPED_TRACE(w.name);
        // Each walk gets its own folders, such as "tree_removed" and "tree_removed_outside",
        // because spaces are replaced with underscores.
        const QString tree = QString::fromLatin1(w.name).replace(u' ', u'_');
        const QString outside = tree + "_outside";
        m_temp.createFile(outside + "/keep.txt", "keep");
        // The file outside is named like a temporary, so the temporaries sweep would delete it if
        // it followed the link.
        m_temp.createFile(outside + "/.sorvane-copy-Ab12Cd", "another's");
        m_temp.createFile(tree + "/.sorvane-copy-Ef34Gh", "the walk's first delete");
        m_temp.createFile(tree + "/sub/inner.txt");
        bool swapped = false;
        // This guard only watches deletes; runAt(1, …) runs the swap at the first delete, which is
        // the tree's own temporary, before the walk opens "sub".
        FileSystem::FailingOperation watch(FileSystem::Operation::Delete);
        watch.runAt(1, [&] {
            // Moves "sub" aside and puts a link to the outside folder under its name.
            swapped = QFile::rename(onDisk(tree + "/sub"), onDisk(tree + "_moved"))
                && QFile::link(onDisk(outside), onDisk(tree + "/sub"));
        });

        w.walk("C:\\" + tree);

        // If the swap had not happened, the checks below would pass without testing anything.
        ASSERT_TRUE(swapped);
        EXPECT_EQ(contentOf(outside + "/keep.txt"), "keep");
        EXPECT_EQ(contentOf(outside + "/.sorvane-copy-Ab12Cd"), "another's");
    }
}

TEST_F(FileSystemTest, FoldersAreMadeAndRemovedOneLevelAtATime)
{
    m_temp.createFile("Full/x.txt");
    // makeFolder makes one level only, so it fails when the parent "a" is missing.
    EXPECT_FALSE(FileSystem::makeFolder("C:\\a\\b"));
    // "full" resolves to the existing "Full", which counts as success.
    EXPECT_TRUE(FileSystem::makeFolder("C:\\full"));
    // A folder cannot be made over an existing file of the same name in another case.
    EXPECT_FALSE(FileSystem::makeFolder("C:\\full\\X.TXT"));
    // A non-empty folder is neither removed as an empty folder nor removed as a file.
    EXPECT_FALSE(FileSystem::removeEmptyFolder("C:\\full"));
    EXPECT_FALSE(FileSystem::removeFile("C:\\full"));
    ASSERT_TRUE(FileSystem::makePath("C:\\a\\b\\c"));
    EXPECT_TRUE(FileSystem::isFolder("C:\\A\\B\\C"));
    EXPECT_TRUE(FileSystem::removeEmptyFolder("C:\\a\\b\\c"));
    EXPECT_FALSE(FileSystem::exists("C:\\a\\b\\c"));
}

TEST_F(FileSystemTest, WholeFileWritesCreateParentsInsideExistingCapitals)
{
    m_temp.createFolder("ROUTES/USA1");
    // The missing "New" is made inside the existing "ROUTES/USA1"; the second write resolves every
    // level case-blind to the same file, so the on-disk names stay "New/info.txt".
    ASSERT_TRUE(FileSystem::writeFile("C:\\Routes\\usa1\\New\\info.txt", "first"));
    ASSERT_TRUE(FileSystem::writeFile("C:\\routes\\USA1\\new\\INFO.TXT", "second"));
    EXPECT_EQ(contentOf("ROUTES/USA1/New/info.txt"), "second");
    EXPECT_EQ(FileSystem::readFile("c:/routes/usa1/new/info.txt"), QByteArray("second"));
    EXPECT_EQ(FileSystem::readFile("C:\\routes\\usa1\\missing.txt"), std::nullopt);
    // A missing file and a folder both read as nullopt.
    EXPECT_EQ(FileSystem::readFile("C:\\routes"), std::nullopt);
    // A path with no drive is refused.
    EXPECT_FALSE(FileSystem::writeFile("relative\\x.txt", "x"));
}

TEST_F(FileSystemTest, AppendsAddToTheEndOfAFileInsideExistingCapitals)
{
    m_temp.createFolder("MISC/TRAINS");
    ASSERT_TRUE(FileSystem::appendFile("C:\\misc\\trains\\packed.log", "one\r\n"));
    ASSERT_TRUE(FileSystem::appendFile("C:\\Misc\\Trains\\PACKED.LOG", "two\r\n"));
    EXPECT_EQ(contentOf("MISC/TRAINS/packed.log"), "one\r\ntwo\r\n");
    // An append does not create a missing parent folder.
    EXPECT_FALSE(FileSystem::appendFile("C:\\misc\\missing\\packed.log", "x"));
    EXPECT_FALSE(QFileInfo::exists(onDisk("MISC/missing")));
}

TEST_F(FileSystemTest, WholeFileWritesKeepTheModeOfTheFileTheyReplace)
{
    m_temp.createFile("ro.txt", "old");
    // Leaves the file readable by its owner only, so the write must replace a file it cannot write
    // to directly.
    ASSERT_TRUE(QFile::setPermissions(onDisk("ro.txt"), QFileDevice::ReadOwner));
    ASSERT_TRUE(FileSystem::writeFile("C:\\ro.txt", "new"));
    EXPECT_EQ(contentOf("ro.txt"), "new");
    // The replaced file keeps its mode, while a new file gets a writable one.
    EXPECT_EQ(QFile::permissions(onDisk("ro.txt")) & QFileDevice::WriteOwner, 0);
    ASSERT_TRUE(FileSystem::writeFile("C:\\fresh.txt", "x"));
    EXPECT_NE(QFile::permissions(onDisk("fresh.txt")) & QFileDevice::WriteOwner, 0);
    EXPECT_EQ(names(FileSystem::search("C:\\.sorvane-*")), QStringList()) << "no temporary left";
}

TEST_F(FileSystemTest, FilesWrittenAsOneAllStayOldUntilEveryNewOneIsWritten)
{
    const QList<FileSystem::FileContents> files { { "C:\\first.ini", "new first" },
        { "C:\\second.ini", "new second" } };
    // The second file's write, then its flush, fails after the first file was written.
    for (const FileSystem::Operation failing :
        { FileSystem::Operation::Write, FileSystem::Operation::Sync }) {
        m_temp.createFile("first.ini", "old first");
        m_temp.createFile("second.ini", "old second");
        {
            // Fault index 2 hits the second file, after the first has already been written, yet
            // the first must still read as old.
            const FileSystem::FailingOperation fault(failing, 2);
            EXPECT_FALSE(FileSystem::writeFiles(files));
        }
        EXPECT_EQ(contentOf("first.ini"), "old first");
        EXPECT_EQ(contentOf("second.ini"), "old second");
        // A failed writeFiles also leaves no temporary behind.
        EXPECT_EQ(names(FileSystem::search("C:\\.sorvane-*")), QStringList()) << "no temporary left";
    }
    ASSERT_TRUE(FileSystem::writeFiles(files));
    EXPECT_EQ(contentOf("first.ini"), "new first");
    EXPECT_EQ(contentOf("second.ini"), "new second");
}

TEST_F(FileSystemTest, FilesOfAFolderAreRemovedByNameThroughOneReading)
{
    for (const char* name : { "dir/A.txt", "dir/b.txt", "dir/c.txt", "dir/d.txt" })
        m_temp.createFile(name);
    m_temp.createFolder("dir/Sub");

    // The empty result shows that missing names and folders such as "sub" are skipped without
    // being reported; only names whose delete fails are returned.
    EXPECT_EQ(
        FileSystem::removeFilesIn("C:\\DIR", { "a.txt", "B.TXT", "sub", "missing.txt" }), QStringList());
    EXPECT_EQ(names(FileSystem::search("C:\\dir\\*")), (QStringList { ".", "..", "c.txt", "d.txt", "Sub" }));

    FileSystem::FailingOperation fault(FileSystem::Operation::Delete, 1);
    // The first delete fails, so c.txt is reported and kept, while d.txt is still removed.
    EXPECT_EQ(FileSystem::removeFilesIn("C:\\dir", { "c.txt", "d.txt" }), QStringList { "c.txt" });
    EXPECT_TRUE(FileSystem::exists("C:\\dir\\c.txt"));
    EXPECT_FALSE(FileSystem::exists("C:\\dir\\d.txt"));
    // A missing folder yields an empty list.
    EXPECT_EQ(FileSystem::removeFilesIn("C:\\nowhere", { "c.txt" }), QStringList());
}

} // namespace
