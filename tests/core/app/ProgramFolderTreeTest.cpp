/*
 * Tests ProgramFolderTree. createFolders rebuilds the library's missing folders but leaves a file
 * standing where a folder belongs. restoreUndoLists fills in only the missing undo lists from
 * misc_info. copyShippedPages copies the shipped pages into original_zips over older copies. It
 * copies only pages that exist and places the route-less picture in the library.
 */
#include "AppFixture.h"

#include "core/app/ProgramFolderTree.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class ProgramFolderTreeTest : public AppFixture { };

TEST_F(ProgramFolderTreeTest, RecreatesDeletedFoldersParentsFirstAndKeepsFilesInTheirPlace)
{
    ProgramFolderTree::createFolders();
    // Removing activities also removes its four subfolders, and consists is replaced by a plain
    // file.
    QDir(programFile("routes/activities")).removeRecursively();
    QDir(programFile("routes/consists")).removeRecursively();
    putProgramFile("routes/consists", "not a folder");
    WinPath::clearCache();

    // The second run must make routes/activities before the four folders inside it.
    ProgramFolderTree::createFolders();

    for (const char* folder : { "routes/activities", "routes/activities/activities",
             "routes/activities/paths", "routes/activities/services", "routes/activities/traffic" }) {
        EXPECT_TRUE(isProgramFolder(folder)) << folder;
    }
    // The file where consists belongs still holds its bytes; no folder was made in its place.
    EXPECT_EQ(programBytes("routes/consists"), "not a folder");
}

TEST_F(ProgramFolderTreeTest, RestoresMissingUndoListsAndRefreshesShippedPages)
{
    const QString misc = QStringLiteral("resources/Do_Not_Delete!/misc_info/");
    const QString settings = QStringLiteral("resources/Do_Not_Delete!/");
    putProgramFile(misc + "current.hvl", "pristine current");
    putProgramFile(misc + "default.hvl", "pristine default");
    putProgramFile(misc + "PLEASE_READ_THIS!.html", "read this");
    putProgramFile(misc + "installed_info.html", "installed");
    putProgramFile(misc + "not_installed_info.html", "not installed");
    QFile::remove(programFile(misc + "bad_files_info.html"));
    putProgramFile(misc + "hvnone.jpg", "no picture");
    // current.hvl exists with its own content and must be kept; default.hvl is missing and must be
    // copied from misc_info.
    putProgramFile(settings + "current.hvl", "C:\\Sim\\ROUTES\\Sorvn-route\\a.dat\r\n");
    QFile::remove(programFile(settings + "default.hvl"));
    ProgramFolderTree::createFolders();
    // An older copy of the page, which copyShippedPages is expected to overwrite.
    putProgramFile("original_zips/PLEASE_READ_THIS!.html", "an older page");

    ProgramFolderTree::restoreUndoLists();
    ProgramFolderTree::copyShippedPages();

    EXPECT_EQ(programBytes(settings + "current.hvl"), "C:\\Sim\\ROUTES\\Sorvn-route\\a.dat\r\n");
    EXPECT_EQ(programBytes(settings + "default.hvl"), "pristine default");
    EXPECT_EQ(programBytes("original_zips/PLEASE_READ_THIS!.html"), "read this");
    EXPECT_EQ(programBytes("original_zips/Installed/installed_info.html"), "installed");
    EXPECT_EQ(programBytes("original_zips/Not_Installed/not_installed_info.html"), "not installed");
    // With bad_files_info.html deleted from misc_info, no copy appears.
    EXPECT_FALSE(QFileInfo::exists(programFile("original_zips/bad_zip_files/bad_files_info.html")));
    // hvnone.jpg from misc_info ends up in the library as "hvno data!.jpg".
    EXPECT_EQ(programBytes("routes/hvno data!.jpg"), "no picture");
}

} // namespace
