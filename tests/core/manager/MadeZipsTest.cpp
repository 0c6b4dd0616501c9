#include "ImportPhaseTest.h"

#include "core/common/FileSystem.h"
#include "core/manager/MadeZips.h"

#include <QFileInfo>

namespace {

class MadeZipsTest : public ImportPhaseTest { };

// Only the zips Add Routes made leave the kept originals: a user's own zip of
// such a name stays.
TEST_F(MadeZipsTest, OnlyTheListedZipsLeaveTheKeptOriginals)
{
    const QStringList kept { "Sorvn-Mine.zip", "Sorvn-made.zip", "plain.zip" };
    for (const QString& name : kept) {
        putProgramFile("original_zips/Installed/" + name);
        putProgramFile("original_zips/Not_Installed/" + name);
    }
    putProgramFile("original_zips/Installed/Sorvn-made.txt");
    ASSERT_TRUE(MadeZips::note("Sorvn-made"));
    ASSERT_TRUE(MadeZips::note("Sorvn-gone"));

    EXPECT_TRUE(MadeZips::deleteKeptCopies());

    for (const char* folder : { "original_zips/Installed", "original_zips/Not_Installed" }) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(namesIn(folder).filter(".zip"), QStringList({ "Sorvn-Mine.zip", "plain.zip" }));
    }
    EXPECT_TRUE(QFileInfo::exists(programFile("original_zips/Installed/Sorvn-made.txt")));
    EXPECT_EQ(MadeZips::listed(), QStringList {});
}

// What a run cut short left while it made zips: the work folder and all in
// the build folder go, and so does a made zip whose source is still there
// (it is made again); one whose source is gone is all that is left of the
// route and stays. A user's own "Sorvn-" download is never touched, nor a
// file of the user's beside the downloads, however it is named.
TEST_F(MadeZipsTest, RecoveryClearsWhatARunCutShortMade)
{
    ASSERT_TRUE(MadeZips::note("Sorvn-Cut"));
    putDownload("Cut.zip", "the download");
    putDownload("Sorvn-Cut.zip", "made, its download not yet deleted");
    putProgramFile("resources/temp/Sorvn-Cut/Route.zip", "inner zip taken out");
    putProgramFile("resources/zipbuild/.sorvane-rebuild.zip", "half-written rebuild");
    putProgramFile(
        "resources/zipbuild/.sorvane-rebuild.zip.Xq81zB", "rebuild killed while the archive was written");
    ASSERT_TRUE(MadeZips::note("Sorvn-Done"));
    putDownload("Sorvn-Done.zip", "made, its download deleted");
    putDownload("Alpine.zip", "the user's");
    putDownload("Sorvn-Alpine.zip", "the user's too");
    const QStringList alike { "Alpine.tmp", "Alpine.tmp.backup", "Alpine.tmp.v2copy", "Cut.tmp",
        "Cut.tmp.Xq81zB", "Sorvn-Done.tmp", "Sorvn-Done.tmp.0a9ZkP" };
    for (const QString& own : alike)
        putDownload(own, "the user's, named alike");
    // A sweep of the program folder for temporaries takes them too.
    for (const QString& left : namesIn("resources/zipbuild"))
        EXPECT_TRUE(FileSystem::isTemporaryName(left)) << left.toStdString();

    EXPECT_TRUE(MadeZips::recover());

    QStringList stayed
        = alike + QStringList { "Alpine.zip", "Cut.zip", "Sorvn-Alpine.zip", "Sorvn-Done.zip" };
    stayed.sort();
    EXPECT_EQ(namesIn("downloaded_routes"), stayed);
    EXPECT_EQ(namesIn("resources/temp"), QStringList {});
    EXPECT_EQ(namesIn("resources/zipbuild"), QStringList {});
    EXPECT_EQ(MadeZips::listed(), QStringList({ "Sorvn-Cut", "Sorvn-Done" }));
}

} // namespace
