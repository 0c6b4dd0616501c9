#include "ImportPhaseTest.h"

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

// What a run cut short left while it made zips: the work folder and the
// half-written zips go, with the archive library's temporaries of them, and
// so does a made zip whose source is still there (it is made again); one
// whose source is gone is all that is left of the route and stays. A user's
// own "Sorvn-" download is never touched, nor a file of the user's named
// like a temporary of a zip no run makes.
TEST_F(MadeZipsTest, RecoveryClearsWhatARunCutShortMade)
{
    ASSERT_TRUE(MadeZips::note("Sorvn-Cut"));
    putDownload("Cut.zip", "the download");
    putDownload("Sorvn-Cut.zip", "made, its download not yet deleted");
    putDownload("Cut.tmp", "half-written rebuild");
    putDownload("Cut.tmp.Xq81zB", "rebuild killed while the archive was written");
    putProgramFile("resources/temp/Sorvn-Cut/Route.zip", "inner zip taken out");
    ASSERT_TRUE(MadeZips::note("Sorvn-Done"));
    putDownload("Sorvn-Done.zip", "made, its download deleted");
    putDownload("Sorvn-Done.tmp", "half-written conversion");
    putDownload("Sorvn-Done.tmp.0a9ZkP", "conversion killed while the archive was written");
    putDownload("Mac.zip", "a download from a Mac");
    putDownload("Mac.tmp.Ab12Cd", "repack killed while the archive was written");
    putDownload("Own.zip", "the user's");
    putDownload("Sorvn-Own.zip", "the user's too");
    for (const char* own : { "Own.tmp.notes", "Own.zip.Xq81zB", "Other.tmp.Xq81zB", "Own.tmp.Xq81z-" })
        putDownload(own, "the user's, named alike");

    EXPECT_TRUE(MadeZips::recover());

    EXPECT_EQ(namesIn("downloaded_routes"),
        QStringList({ "Cut.zip", "Mac.zip", "Other.tmp.Xq81zB", "Own.tmp.Xq81z-", "Own.tmp.notes", "Own.zip",
            "Own.zip.Xq81zB", "Sorvn-Done.zip", "Sorvn-Own.zip" }));
    EXPECT_EQ(namesIn("resources/temp"), QStringList {});
    EXPECT_EQ(MadeZips::listed(), QStringList({ "Sorvn-Cut", "Sorvn-Done" }));
}

} // namespace
