#include "ImportPhaseTest.h"

#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "core/manager/MadeZips.h"
#include "core/manager/RestructureWrappedRoutes.h"
#include "support/ZipBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <ostream>
#include <vector>

namespace {

using Contents = QMap<QString, QByteArray>;

QByteArray zipOf(const Contents& files)
{
    ZipBuilder builder;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        builder.file(QString(it.key()).replace(u'\\', u'/'), it.value());
    return builder.build();
}

const QString Recreating = "Recreating Route file structure...";
const QString CreatingPaths = "Creating paths for wrapped...";
const QString Reticulating = "Reticulating fractal spline curves...";
const QString Restructuring = "Restructuring wrapped...";

class RestructureTest : public ImportPhaseTest {
protected:
    // The download wrapped.zip as classification leaves a route candidate:
    // kept in original_zips\Installed and listed.
    void putCandidate(const QByteArray& zip)
    {
        putDownload("wrapped.zip", zip);
        putProgramFile("original_zips/Installed/wrapped.zip", zip);
        m_run.routeZips = QStringList { "wrapped" };
    }

    // Nothing is left of the work folders.
    void expectNoScratch() const { EXPECT_EQ(namesIn("resources/temp"), QStringList()); }
};

struct RebuildCase {
    const char* label;
    Contents outer; // besides the inner zip
    QString innerPath;
    Contents inner;
    Contents rebuilt;
    QStringList captions;
};

void PrintTo(const RebuildCase& c, std::ostream* out)
{
    *out << c.label;
}

std::vector<RebuildCase> rebuildCases()
{
    const Contents outer { { "notes.txt", "n" }, { "extra\\outer_e.raw", "kept" } };
    return {
        // The root prefix MyRoute\ goes; the readme at the inner zip's root
        // keeps its place; generated files of the inner zip stay out, the
        // outer zip's own stay in. The inner zip's files merge into the outer
        // zip's folders case-blind and replace its files.
        { "RouteUnderAFolder",
            { { "notes.txt", "n" }, { "extra\\outer_e.raw", "kept" }, { "world\\w.w", "outer" },
                { "world\\old.w", "o" } },
            "Route.zip",
            { { "readme.txt", "r" }, { "MyRoute\\MyRoute.trk", "trk" }, { "MyRoute\\TILES\\x.t", "t" },
                { "MyRoute\\TILES\\x_e.raw", "e" }, { "MyRoute\\TILES\\x_n.raw", "n" },
                { "MyRoute\\WORLD\\w.w", "w" }, { "MyRoute\\WORLD\\w.w.bk", "bk" } },
            { { "notes.txt", "n" }, { "extra\\outer_e.raw", "kept" }, { "readme.txt", "r" },
                { "MyRoute.trk", "trk" }, { "TILES\\x.t", "t" }, { "world\\w.w", "w" },
                { "world\\old.w", "o" } },
            { Recreating, CreatingPaths, Reticulating, Restructuring } },
        { "RouteAtTheRoot", outer, "in\\Route.zip",
            { { "TILES\\x.t", "t" }, { "TILES\\x_e.raw", "e" }, { "r.trk", "trk" } },
            { { "notes.txt", "n" }, { "extra\\outer_e.raw", "kept" }, { "TILES\\x.t", "t" },
                { "r.trk", "trk" } },
            { Recreating, CreatingPaths, Reticulating, Restructuring } },
        // Stripped, the first entry takes the second's place: the later one
        // wins, as an extraction overwrites.
        { "TwoEntriesForOnePlace", {}, "Route.zip",
            { { "MyRoute\\TILES\\a.t", "first" }, { "TILES\\a.t", "second" } },
            { { "TILES\\a.t", "second" } }, { Recreating, CreatingPaths, Reticulating, Restructuring } },
        // A component zip lands flat in the folder it is named after;
        // generated files go from the whole tree.
        { "ComponentZip", { { "r.trk", "trk" }, { "WORLD\\w.w", "w" }, { "WORLD\\old_e.raw", "e" } },
            "Tiles.ZIP", { { "a.t", "a" }, { "sub\\b.t", "b" }, { "c_n.raw", "n" }, { "d.bk", "bk" } },
            { { "r.trk", "trk" }, { "WORLD\\w.w", "w" }, { "Tiles\\a.t", "a" }, { "Tiles\\b.t", "b" } },
            { Recreating, Reticulating, Restructuring } },
        { "ComponentZipInAFolder", { { "MyRoute\\r.trk", "trk" } }, "MyRoute\\tiles.zip", { { "a.t", "a" } },
            { { "MyRoute\\r.trk", "trk" }, { "MyRoute\\tiles\\a.t", "a" } },
            { Recreating, Reticulating, Restructuring } },
    };
}

class RebuildTest : public RestructureTest, public ::testing::WithParamInterface<RebuildCase> { };

TEST_P(RebuildTest, WrappedRouteBecomesAPlainSorvnZip)
{
    const RebuildCase& c = GetParam();
    Contents outer = c.outer;
    outer.insert(c.innerPath, zipOf(c.inner));
    const QByteArray download = zipOf(outer);
    putCandidate(download);
    // Left by an earlier run that never finished.
    putProgramFile("resources/temp/Sorvn-wrapped/route/stale.txt");

    RestructureWrappedRoutes::run(m_run);

    EXPECT_EQ(namesIn("downloaded_routes"), QStringList { "Sorvn-wrapped.zip" });
    EXPECT_EQ(contentsOf("downloaded_routes/Sorvn-wrapped.zip"), c.rebuilt);
    EXPECT_EQ(programBytes("original_zips/Installed/wrapped.zip"), download);
    EXPECT_EQ(m_run.routeZips, QStringList({ "wrapped", "Sorvn-wrapped" }));
    EXPECT_EQ(MadeZips::listed(), QStringList { "Sorvn-wrapped" });
    EXPECT_EQ(m_sink.captions, c.captions);
    EXPECT_EQ(reportBytes(), reportWith({}));
    expectNoScratch();
}

INSTANTIATE_TEST_SUITE_P(Layouts, RebuildTest, ::testing::ValuesIn(rebuildCases()),
    [](const ::testing::TestParamInfo<RebuildCase>& row) { return row.param.label; });

TEST_F(RestructureTest, CandidateWithoutInnerZipIsNotTouched)
{
    const QByteArray download
        = zipOf({ { "TILES\\x.t", "t" }, { "TILES\\x_e.raw", "e" }, { "r.trk", "trk" } });
    putCandidate(download);

    RestructureWrappedRoutes::run(m_run);

    EXPECT_EQ(namesIn("downloaded_routes"), QStringList { "wrapped.zip" });
    EXPECT_EQ(programBytes("downloaded_routes/wrapped.zip"), download);
    EXPECT_EQ(m_run.routeZips, QStringList { "wrapped" });
    EXPECT_EQ(MadeZips::listed(), QStringList {});
    EXPECT_TRUE(m_sink.captions.isEmpty());
    expectNoScratch();
}

struct FailedCase {
    const char* label;
    QByteArray download;
    QString blockingFolder; // made in the program folder before the run
    // The disk fails the nth operation of this kind, and every one after it.
    FileSystem::Operation failing = FileSystem::Operation::Write;
    int nth = 0; // 0: nothing fails
    bool diskAtFault = false; // else the zip cannot be read
    // What the run says when the disk is at fault.
    const char* failure = "Could not rebuild wrapped.zip.";
};

void PrintTo(const FailedCase& c, std::ostream* out)
{
    *out << c.label;
}

std::vector<FailedCase> failedCases()
{
    using FileSystem::Operation;
    const QByteArray route = zipOf({ { "TILES\\x.t", "t" }, { "r.trk", "trk" } });
    const QByteArray garbage = "PK\x03\x04 not a zip";
    const QByteArray wrapped = zipOf({ { "Route.zip", route } });
    // The step that failed is the complete zip's move into place.
    const char* const NotMoved = "Could not move Sorvn-wrapped.zip into downloaded_routes.";
    const QByteArray damagedTile
        = ZipBuilder().storedFile("TILES/x.t", "damaged tile").file("r.trk", "trk").build();
    return {
        { "DamagedInnerZip", zipOf({ { "Route.zip", garbage } }), {} },
        { "DamagedComponentZip", zipOf({ { "r.trk", "trk" }, { "tiles.zip", garbage } }), {} },
        { "DamagedEntryOfTheInnerZip",
            zipOf({ { "Route.zip", ZipBuilder::withFlippedByte(damagedTile, "damaged tile") } }), {} },
        { "InnerEntryOutsideItsFolder",
            zipOf({ { "Route.zip",
                ZipBuilder().file("TILES/x.t", "t").rawFile("../../../evil.txt", "evil").build() } }),
            {} },
        { "OuterEntryOutsideItsFolder",
            ZipBuilder().file("Route.zip", route).rawFile("../../evil.txt", "evil").build(), {} },
        // A download of the user's own holds the rebuilt zip's name.
        { "RebuiltNameTaken", wrapped, "downloaded_routes/Sorvn-wrapped.zip" },
        { "UnwritableOutput", wrapped, "resources/zipbuild/.sorvane-rebuild.zip", Operation::Write, 0, true },
        { "ListOfMadeZipsNotWritten", wrapped, {}, Operation::Write, 1, true },
        { "InnerZipNotTakenOut", wrapped, {}, Operation::Write, 2, true },
        { "RebuiltZipNotWritten", wrapped, {}, Operation::Write, 3, true },
        { "RebuiltZipNotRenamed", wrapped, {}, Operation::Rename, 1, true, NotMoved },
        { "BuildFolderNotMade", wrapped, {}, Operation::MakeFolder, 3, true },
        { "RebuiltZipNotFlushed", wrapped, {}, Operation::Sync, 3, true, NotMoved },
        { "RebuiltZipNotNamedOnTheDisk", wrapped, {}, Operation::Sync, 4, true, NotMoved },
        { "WorkFolderNotMade", wrapped, {}, Operation::MakeFolder, 1, true },
    };
}

class FailedRebuildTest : public RestructureTest, public ::testing::WithParamInterface<FailedCase> { };

// The download stays until a rebuilt zip replaces it. One whose zips cannot
// be read is filed as a damaged zip; one the disk failed stays where it is,
// kept in original_zips\Installed, for a later run, and the run says why.
TEST_P(FailedRebuildTest, DamagedDownloadIsFiledAsBadAndOneTheDiskFailedStays)
{
    const FailedCase& c = GetParam();
    putCandidate(c.download);
    if (!c.blockingFolder.isEmpty())
        m_temp.createFolder("program/" + c.blockingFolder);

    {
        FileSystem::FailingOperation disk(c.failing, c.nth, FileSystem::FailingOperation::Repeat::FromThenOn);
        RestructureWrappedRoutes::run(m_run);
    }

    QStringList downloads = c.diskAtFault ? QStringList { "wrapped.zip" } : QStringList {};
    if (c.blockingFolder.startsWith("downloaded_routes/"))
        downloads.append(c.blockingFolder.section(u'/', 1));
    downloads.sort();
    EXPECT_EQ(namesIn("downloaded_routes"), downloads);
    if (c.diskAtFault) {
        EXPECT_EQ(programBytes("downloaded_routes/wrapped.zip"), c.download);
        EXPECT_EQ(programBytes("original_zips/Installed/wrapped.zip"), c.download);
        EXPECT_EQ(namesIn("original_zips/bad_zip_files"), QStringList {});
        EXPECT_EQ(reportBytes(), reportWith({}));
        EXPECT_EQ(m_run.badFiles, QStringList {});
        EXPECT_EQ(m_run.heldBack, QStringList { "wrapped" });
        EXPECT_EQ(m_run.failure, c.failure);
        EXPECT_FALSE(ProgramState::current().ZipsSetAside);
    } else {
        EXPECT_EQ(programBytes("original_zips/bad_zip_files/wrapped.zip"), c.download);
        EXPECT_EQ(namesIn("original_zips/Installed"), QStringList());
        EXPECT_EQ(reportBytes(), reportWith({ { "Bad zips", "BAD:wrapped.zip" } }));
        EXPECT_EQ(m_run.badFiles, QStringList { "wrapped" });
        EXPECT_EQ(m_run.failure, "");
        EXPECT_TRUE(ProgramState::current().ZipsSetAside);
    }
    EXPECT_EQ(m_run.routeZips, QStringList { "wrapped" });
    EXPECT_EQ(MadeZips::listed(), QStringList {});
    expectNoScratch();
    QDirIterator everything(m_temp.path(), QDir::Files, QDirIterator::Subdirectories);
    while (everything.hasNext())
        EXPECT_NE(everything.next().section(u'/', -1), "evil.txt");
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedRebuildTest, ::testing::ValuesIn(failedCases()),
    [](const ::testing::TestParamInfo<FailedCase>& row) { return row.param.label; });

} // namespace
