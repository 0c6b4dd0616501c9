#include "ImportPhaseTest.h"

#include "core/common/FileSystem.h"
#include "core/manager/MadeZips.h"

#include <QFile>
#include <QFileInfo>

namespace {

class MadeZipsTest : public ImportPhaseTest { };

// The end of a run forgets the made zips that left downloaded_routes and
// keeps those still there listed, whatever the kept originals hold: a zip
// of such a name among them is the user's, and stays.
TEST_F(MadeZipsTest, OnlyTheMadeZipsStillDownloadedStayListed)
{
    const QStringList kept { "Sorvn-Mine.zip", "Sorvn-held.zip", "Sorvn-made.zip", "plain.zip" };
    for (const QString& name : kept) {
        putProgramFile("original_zips/Installed/" + name);
        putProgramFile("original_zips/Not_Installed/" + name);
    }
    ASSERT_TRUE(MadeZips::note("Sorvn-made"));
    ASSERT_TRUE(MadeZips::note("Sorvn-held"));
    ASSERT_TRUE(MadeZips::note("Sorvn-gone"));
    putDownload("Sorvn-held.zip", "made, held back by a failed step");
    putDownload("Sorvn-Mine.zip", "the user's");

    EXPECT_TRUE(MadeZips::forgetSettled());

    for (const char* folder : { "original_zips/Installed", "original_zips/Not_Installed" }) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(namesIn(folder).filter(".zip"), kept);
    }
    EXPECT_EQ(MadeZips::listed(), QStringList { "Sorvn-held" });
    ASSERT_TRUE(QFile::remove(programFile("downloaded_routes/Sorvn-held.zip")));
    EXPECT_TRUE(MadeZips::forgetSettled());
    EXPECT_EQ(MadeZips::listed(), QStringList {});
    EXPECT_FALSE(QFileInfo::exists(programFile("resources/Do_Not_Delete!/misc_info/madezips.hvl")));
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
