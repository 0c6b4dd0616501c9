/*
 * Tests VerifyRouteZips::run, which goes through the downloads in listing order, captions each one
 * "Verifying... name" and keeps a zip as a route when its stored paths contain ".trk". The key is
 * the file name without ".zip". A zip that is kept is listed in routeZips and stays in
 * downloaded_routes. Any other zip, unreadable ones included, moves to
 * original_zips/Not_Installed, gets an MSC line under "Patch or other", goes into badFiles and
 * sets ZipsSetAside. The list of routes is built again from the folder, not from the candidates it
 * held before.
 */
#include "ImportPhaseTest.h"

#include "core/common/ProgramState.h"
#include "core/manager/VerifyRouteZips.h"
#include "support/ZipBuilder.h"

#include <ostream>
#include <vector>

namespace {

// When accepted is true, the zip must stay in place and be listed; otherwise it must be set aside
// as a patch.
struct VerifyCase {
    const char* label;
    QString fileName;
    QByteArray zip;
    bool accepted;
};

void PrintTo(const VerifyCase& c, std::ostream* out)
{
    *out << c.label;
}

// Every entry holds the same byte, so only the stored paths can decide a case.
QByteArray zipWith(const QStringList& paths)
{
    ZipBuilder builder;
    for (const QString& path : paths)
        builder.file(path, "x");
    return builder.build();
}

std::vector<VerifyCase> verifyCases()
{
    return {
        { "TrackFile", "route.zip", zipWith({ "Route/TILES/-1.t", "Route/Route.trk" }), true },
        { "NoTrackFile", "patch.zip", zipWith({ "Route/TILES/-1.t", "readme.txt" }), false },
        { "NoEntries", "empty.zip", ZipBuilder().build(), false },
        { "Unreadable", "broken.zip", "PK\x03\x04 not a zip", false },
        // ".trk" anywhere in the stored path counts.
        { "TrackTextInAName", "readme.zip", zipWith({ "readme.trk.txt" }), true },
        { "TrackTextInAFolder", "folder.zip", zipWith({ "old.trk/readme.txt" }), true },
        // A stock route's track file marks a patch for that route, unless Pack
        // Route made the zip (its prefix compared exactly).
        { "StockTrack", "europe.zip", zipWith({ "MyRoute/EUROPE1.TRK" }), false },
        { "StockTrackPacked", "SVPacked-europe.zip", zipWith({ "MyRoute/EUROPE1.TRK" }), true },
        { "StockTrackPackedLowerCase", "svpacked-x.zip", zipWith({ "usa2.trk" }), false },
        // Only the first track entry is compared with the stock names.
        { "StockTrackAfterOwnTrack", "own.zip", zipWith({ "routes/a/a.trk", "japan1.trk" }), true },
        { "KeyCutAtLastDot", "my.route.zip", zipWith({ "my.trk" }), true },
    };
}

class VerifyRouteZipsTest : public ImportPhaseTest, public ::testing::WithParamInterface<VerifyCase> { };

TEST_P(VerifyRouteZipsTest, RouteNeedsItsOwnTrackFile)
{
    const VerifyCase& c = GetParam();
    // chopped(4) drops ".zip"; "my.route.zip" gives the key "my.route".
    const QString key = c.fileName.chopped(4);
    putDownload(c.fileName, c.zip);
    // The copy in Installed stands for what classification leaves; a rejected zip must be gone
    // from there afterwards.
    putProgramFile("original_zips/Installed/" + c.fileName, c.zip);

    VerifyRouteZips::run(m_run);

    EXPECT_EQ(m_sink.captions, QStringList { "Verifying... " + c.fileName });
    if (c.accepted) {
        EXPECT_EQ(m_run.routeZips, QStringList { key });
        EXPECT_EQ(namesIn("downloaded_routes"), QStringList { c.fileName });
        EXPECT_EQ(namesIn("original_zips/Installed"), QStringList { c.fileName });
        EXPECT_EQ(reportBytes(), reportWith({}));
        EXPECT_FALSE(ProgramState::current().ZipsSetAside);
    } else {
        EXPECT_TRUE(m_run.routeZips.isEmpty());
        EXPECT_EQ(namesIn("downloaded_routes"), QStringList());
        EXPECT_EQ(namesIn("original_zips/Installed"), QStringList());
        EXPECT_EQ(programBytes("original_zips/Not_Installed/" + c.fileName), c.zip);
        // A zip without a track file is recorded as a patch, even one that cannot be read.
        EXPECT_EQ(reportBytes(), reportWith({ { "Patch or other", "MSC:" + c.fileName } }));
        EXPECT_EQ(m_run.badFiles, QStringList { key });
        EXPECT_TRUE(ProgramState::current().ZipsSetAside);
    }
}

INSTANTIATE_TEST_SUITE_P(Zips, VerifyRouteZipsTest, ::testing::ValuesIn(verifyCases()),
    [](const ::testing::TestParamInfo<VerifyCase>& row) { return row.param.label; });

class VerifyRunTest : public ImportPhaseTest { };

// The list is made afresh from the folder, in the listing's order.
TEST_F(VerifyRunTest, AcceptedKeysReplaceTheCandidatesInListingOrder)
{
    // These stale candidates are discarded; "wrapped" has no file here and vanishes from the list.
    m_run.routeZips = QStringList({ "wrapped", "Sorvn-wrapped" });
    putDownload("b.zip", zipWith({ "b.trk" }));
    putDownload("Sorvn-wrapped.zip", zipWith({ "TILES/x.t", "w.trk" }));
    putDownload("A.zip", zipWith({ "a.trk" }));
    putDownload("c.zip", zipWith({ "c.txt" }));
    putDownload("d.zip", zipWith({ "d.trk" }));

    VerifyRouteZips::run(m_run);

    // The listing ignores letter case: "A" comes before "b", and "Sorvn-wrapped" comes after "d".
    // The rejected "c" still gets its caption.
    EXPECT_EQ(m_run.routeZips, QStringList({ "A", "b", "d", "Sorvn-wrapped" }));
    EXPECT_EQ(m_run.badFiles, QStringList { "c" });
    EXPECT_EQ(m_sink.captions,
        QStringList({ "Verifying... A.zip", "Verifying... b.zip", "Verifying... c.zip", "Verifying... d.zip",
            "Verifying... Sorvn-wrapped.zip" }));
}

TEST_F(VerifyRunTest, NothingToVerifyLeavesAnEmptyList)
{
    // A key whose zip is not in the folder is dropped, and the run leaves an empty list.
    m_run.routeZips = QStringList { "gone" };

    VerifyRouteZips::run(m_run);

    EXPECT_TRUE(m_run.routeZips.isEmpty());
    EXPECT_EQ(reportBytes(), reportWith({}));
    EXPECT_FALSE(ProgramState::current().ZipsSetAside);
}

} // namespace
