#include "ImportPhaseTest.h"

#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/manager/ClassifyZips.h"
#include "core/manager/DownloadedZips.h"
#include "support/ZipBuilder.h"

#include <ostream>
#include <vector>

namespace {

QByteArray plainRoute()
{
    return ZipBuilder().file("TILES/-1.t", "t").file("WORLD/w.w", "w").file("route.trk", "trk").build();
}

QByteArray damaged()
{
    const QByteArray zip = plainRoute();
    return zip.left(zip.size() - 10);
}

struct ClassifyCase {
    const char* label;
    QString fileName;
    QByteArray zip;
    // Where the download ends: downloaded_routes for a route candidate,
    // else a folder of original_zips.
    QString folder;
    QString keptName;
    QString key; // in run.routeZips for a candidate, in run.badFiles else
    ReportLines report;
};

void PrintTo(const ClassifyCase& c, std::ostream* out)
{
    *out << c.label;
}

std::vector<ClassifyCase> classifyCases()
{
    const QString candidate = "downloaded_routes";
    const QString bad = "original_zips/bad_zip_files";
    const QString notInstalled = "original_zips/Not_Installed";
    return {
        { "PlainRoute", "route.zip", plainRoute(), candidate, "route.zip", "route", {} },
        { "RouteInATopFolder", "My.Route.zip",
            ZipBuilder()
                .folder("MyRoute")
                .file("MyRoute/TILES/-1.t", "t")
                .file("MyRoute/route.trk", "r")
                .build(),
            candidate, "My.Route.zip", "My.Route", {} },
        { "WrappedRoute", "wrapped.zip",
            ZipBuilder().file("readme.txt", "r").file("Route.ZIP", plainRoute()).build(), candidate,
            "wrapped.zip", "wrapped", {} },
        { "Damaged", "broken.zip", damaged(), bad, "broken.zip", "broken",
            { { "Bad zips", "BAD:broken.zip" } } },
        { "TwoInnerZipsArePatch", "patch.zip",
            ZipBuilder().file("a.zip", plainRoute()).file("b.zip", plainRoute()).build(), notInstalled,
            "patch.zip", "patch", { { "Patch or other", "MSC:patch.zip" } } },
        { "ProgramIsManualInstall", "setup.zip",
            ZipBuilder().file("Setup.EXE", "MZ").file("route.trk", "r").build(), notInstalled, "setup.zip",
            "setup", { { "Manual install", "EXE:setup.zip" } } },
        { "OneInnerZipAndProgramIsManualInstall", "both.zip",
            ZipBuilder().file("route.zip", plainRoute()).file("install.exe.txt", "read me").build(),
            notInstalled, "both.zip", "both", { { "Manual install", "EXE:both.zip" } } },
        { "TwoInnerZipsAndProgramArePatch", "many.zip",
            ZipBuilder()
                .file("a.zip", plainRoute())
                .file("b.zip", plainRoute())
                .file("setup.exe", "MZ")
                .build(),
            notInstalled, "many.zip", "many", { { "Patch or other", "MSC:many.zip" } } },
        { "FolderNamedLikeAZipIsPatch", "folder.zip",
            ZipBuilder().file("routes.zip/TILES/-1.t", "t").file("routes.zip/route.trk", "r").build(),
            notInstalled, "folder.zip", "folder", { { "Patch or other", "MSC:folder.zip" } } },
        // A key that is no plain file name is refused whatever the zip holds.
        { "KeyWithBackslash", "my\\route.zip", plainRoute(), bad, "my_route.zip", "my_route",
            { { "Bad zips", "BAD:my_route.zip" } } },
        { "KeyWithDriveColon", "C:route.zip", plainRoute(), bad, "C_route.zip", "C_route",
            { { "Bad zips", "BAD:C_route.zip" } } },
        { "KeyWithControlCharacter", "line\nbreak.zip", plainRoute(), bad, "line_break.zip", "line_break",
            { { "Bad zips", "BAD:line_break.zip" } } },
    };
}

class ClassifyZipsTest : public ImportPhaseTest, public ::testing::WithParamInterface<ClassifyCase> { };

TEST_P(ClassifyZipsTest, FilesEachDownloadByWhatItHolds)
{
    const ClassifyCase& c = GetParam();
    putDownload(c.fileName, c.zip);
    m_run.zipErrorFlag = true; // left from an earlier zip: each zip starts clear

    ClassifyZips::run(m_run);

    EXPECT_EQ(programBytes(c.folder + "/" + c.keptName), c.zip);
    EXPECT_EQ(reportBytes(), reportWith(c.report));
    if (c.folder == "downloaded_routes") {
        EXPECT_FALSE(m_run.zipErrorFlag);
        EXPECT_EQ(programBytes("original_zips/Installed/" + c.keptName), c.zip);
        EXPECT_EQ(m_run.routeZips, QStringList { c.key });
        EXPECT_TRUE(m_run.badFiles.isEmpty());
        EXPECT_FALSE(ProgramState::current().ZipsSetAside);
        EXPECT_EQ(m_sink.captions, QStringList { "Verifying file integrity of " + c.key + ".zip" });
    } else {
        EXPECT_EQ(namesIn("downloaded_routes"), QStringList());
        EXPECT_EQ(namesIn("original_zips/Installed"), QStringList());
        EXPECT_EQ(namesIn(c.folder), QStringList { c.keptName });
        EXPECT_TRUE(m_run.routeZips.isEmpty());
        EXPECT_EQ(m_run.badFiles, QStringList { c.key });
        EXPECT_TRUE(ProgramState::current().ZipsSetAside);
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ClassifyZipsTest, ::testing::ValuesIn(classifyCases()),
    [](const ::testing::TestParamInfo<ClassifyCase>& row) { return row.param.label; });

class ClassifyRunTest : public ImportPhaseTest { };

// Names starting with "." are hidden, and hidden downloads are not taken up:
// not even ".zip" or "...zip", whose keys could not name a file.
TEST_F(ClassifyRunTest, HiddenDownloadsAreLeftAlone)
{
    for (const char* name : { ".zip", "...zip", ".Hidden.zip" })
        putDownload(name, plainRoute());

    ClassifyZips::run(m_run);

    EXPECT_EQ(namesIn("downloaded_routes"), QStringList({ "...zip", ".Hidden.zip", ".zip" }));
    EXPECT_EQ(namesIn("original_zips/Installed"), QStringList());
    EXPECT_TRUE(m_run.routeZips.isEmpty());
    EXPECT_TRUE(m_run.badFiles.isEmpty());
}

// Every download gets a key of its own before any is taken up, whatever the
// letter case, and without the blanks at either end and the enclosing quotes
// that the index takes off the values it reads: a later download takes the
// next free number, as display names do.
TEST_F(ClassifyRunTest, KeysAreSettledBeforeTheDownloadsAreTakenUp)
{
    for (const char* name : { "a.zip", "A.zip", "a (2).zip", " b .zip", "B.ZIP", "'c'.zip", "\"d\".zip",
             "' e '.zip", "\"'f'\".zip", "'g.zip" })
        putDownload(name, plainRoute());

    DownloadedZips::settleKeys();

    EXPECT_EQ(namesIn("downloaded_routes"),
        QStringList({ "'g.zip", "A.zip", "B.ZIP", "a (2).zip", "a (3).zip", "b (2).zip", "c.zip", "d.zip",
            "e.zip", "f.zip" }));
    EXPECT_EQ(DownloadedZips::keys(),
        QStringList({ "'g", "a (2)", "a (3)", "A", "b (2)", "B", "c", "d", "e", "f" }));
}

// In the rebuild chain the report of the last Add Routes run stays: a route
// added then and found damaged now loses its "ADD:" key; the others keep
// theirs.
TEST_F(ClassifyRunTest, SetAsideZipLeavesTheAddedRoutesOfTheLastRun)
{
    WriteINI("Added routes", "ADD:a.zip", "", ProgramState::current().RouteReportIni);
    WriteINI("Added routes", "ADD:b.zip", "", ProgramState::current().RouteReportIni);
    putDownload("a.zip", damaged());
    putDownload("b.zip", plainRoute());
    putDownload("c.zip", ZipBuilder().file("x.zip", "1").file("y.zip", "2").build());
    putDownload("d.zip", damaged());
    // A stale kept copy is replaced; a set-aside zip leaves none, but the
    // original of a route the library holds stays for a rebuild.
    putProgramFile("original_zips/Installed/b.zip", "older");
    putProgramFile("original_zips/Installed/c.zip", "older");
    putProgramFile("original_zips/Installed/d.zip", "original");
    putProgramFile("routes/d.svz", "the route filed from it");

    ClassifyZips::run(m_run);

    EXPECT_EQ(reportBytes(),
        reportWith({ { "Added routes", "ADD:b.zip" }, { "Bad zips", "BAD:a.zip" },
            { "Patch or other", "MSC:c.zip" }, { "Bad zips", "BAD:d.zip" } }));
    EXPECT_EQ(m_run.routeZips, QStringList { "b" });
    EXPECT_EQ(m_run.badFiles, QStringList({ "a", "c", "d" }));
    EXPECT_EQ(namesIn("original_zips/Installed"), QStringList({ "b.zip", "d.zip" }));
    EXPECT_EQ(programBytes("original_zips/Installed/b.zip"), plainRoute());
    EXPECT_EQ(programBytes("original_zips/Installed/d.zip"), "original");
    EXPECT_EQ(m_sink.captions,
        QStringList({ "Verifying file integrity of a.zip", "Verifying file integrity of b.zip",
            "Verifying file integrity of c.zip", "Verifying file integrity of d.zip" }));
}

} // namespace
