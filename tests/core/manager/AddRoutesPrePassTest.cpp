#include "core/manager/AddRoutesPrePass.h"
#include "core/app/Layout.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "core/common/ZipReader.h"
#include "core/manager/InstallerZipRebuild.h"
#include "core/manager/MadeZips.h"
#include "support/BarRecorder.h"
#include "support/InstalledProgramTest.h"
#include "support/ZipBuilder.h"

#include <QDir>
#include <ostream>
#include <string>

namespace {

const QByteArray Stub = QByteArray("MZ installer stub ").repeated(40);

// An installer that unpacks a route: its archive behind a program stub.
QByteArray installer(const ZipBuilder& archive)
{
    return ZipBuilder::withStub(archive.build(), Stub);
}

class AddRoutesPrePassTest : public InstalledProgramTest {
protected:
    AddRoutesPrePassTest() { ProgramFolderTree::createFolders(); }

    void download(const QString& name, const QByteArray& bytes) const
    {
        putProgramFile(QStringLiteral("downloaded_routes/") + name, bytes);
    }

    QStringList filesIn(const QString& relative) const
    {
        return QDir(programFile(relative)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The stored paths of an archive under the program folder, sorted.
    QStringList entriesOf(const QString& relative) const
    {
        ZipReader reader;
        reader.setInputFile(programFile(relative));
        EXPECT_TRUE(reader.readZip()) << relative.toStdString();
        QStringList entries;
        for (int i = 0; i < reader.entryCount(); ++i)
            entries.append(reader.entry(i));
        entries.sort();
        return entries;
    }

    QByteArray report() const
    {
        return programBytes(QStringLiteral("resources/Do_Not_Delete!/misc_info/routereport.ini"))
            .value_or("<missing>");
    }

    BarRecorder m_sink;
};

const QByteArray EmptyRecord = "[Added routes]\r\n=\r\n[Manual install]\r\n=\r\n[Patch or other]\r\n=\r\n"
                               "[Bad zips]\r\n=\r\n[All installed]\r\n=\r\n";

TEST_F(AddRoutesPrePassTest, DownloadWrappingAnInstallerIsRebuiltAsAPlainRouteZip)
{
    const QByteArray original
        = ZipBuilder()
              .file("readme.txt", "read me")
              .file("Setup/Valley.EXE",
                  installer(ZipBuilder().file("Valley.trk", "track").file("tiles/-1.t", "tile")))
              .file("Setup/extra/valley.zip", "not the installer")
              .build();
    download("Valley.zip", original);
    putProgramFile("resources/Do_Not_Delete!/misc_info/routereport.ini", "[Stale]\r\nADD:Old.zip=\r\n");

    AddRoutesPrePass::run(m_sink);

    EXPECT_EQ(filesIn("downloaded_routes"), QStringList { "Sorvn-Valley.zip" });
    EXPECT_EQ(programBytes("original_zips/Installed/Valley.zip"), original);
    // The installer's files stand at the top beside the download's own; of the
    // installer only its renamed copy is left out.
    EXPECT_EQ(entriesOf("downloaded_routes/Sorvn-Valley.zip"),
        (QStringList {
            "Setup\\extra\\valley.zip", "Sorvane_Zipped.txt", "Valley.trk", "readme.txt", "tiles\\-1.t" }));
    EXPECT_EQ(MadeZips::listed(), QStringList { "Sorvn-Valley" });
    EXPECT_EQ(m_sink.captions, QStringList { "Checking Valley.zip for non-standard files..." });
    EXPECT_GE(m_sink.yields, 4) << "each of the three unpackings and the writing lets the window paint";
    EXPECT_EQ(report(), EmptyRecord);
    EXPECT_EQ(ProgramState::current().RouteReportIni, ProgramFolder::miscInfo() + "\\routereport.ini");
    EXPECT_FALSE(ProgramState::current().ZipsSetAside);
}

TEST_F(AddRoutesPrePassTest, RebuiltZipCarriesTheShippedMarker)
{
    download(
        "Hill.zip", ZipBuilder().file("hill.exe", installer(ZipBuilder().file("Hill.trk", "t"))).build());

    AddRoutesPrePass::run(m_sink);

    ZipReader reader;
    reader.setInputFile(programFile("downloaded_routes/Sorvn-Hill.zip"));
    reader.setExtractFolder(programFile("unpacked"));
    reader.addFileSpec("Sorvane_Zipped.txt");
    EXPECT_EQ(reader.extract().written, 1);
    EXPECT_EQ(programBytes("unpacked/Sorvane_Zipped.txt"),
        programBytes("resources/Do_Not_Delete!/misc_info/Sorvane_Zipped.txt"));
}

TEST_F(AddRoutesPrePassTest, DownloadsWithoutAUsableInstallerStayUntouched)
{
    const struct {
        const char* why;
        QByteArray zip;
    } cases[] = {
        { "no program inside", ZipBuilder().file("Plain/Plain.trk", "t").build() },
        { "the program is no archive", ZipBuilder().file("setup.exe", Stub).build() },
        { "its archive holds only folders",
            ZipBuilder().file("setup.exe", installer(ZipBuilder().file("Route/Route.trk", "t"))).build() },
        { "the download is no zip", QByteArray("PK this is not an archive") },
        { "an entry of its archive is damaged",
            ZipBuilder()
                .file("setup.exe",
                    ZipBuilder::withStub(
                        ZipBuilder::withFlippedByte(
                            ZipBuilder().file("R.trk", "t").storedFile("tiles/-1.t", "damaged tile").build(),
                            "damaged tile"),
                        Stub))
                .build() },
        // Renamed, the program would take that zip's place.
        { "a zip of the program's name beside it",
            ZipBuilder()
                .file("setup.exe", installer(ZipBuilder().file("R.trk", "t")))
                .file("SETUP.ZIP", "the download's own")
                .build() },
        // Its name leads out of the scratch folder: nothing there is renamed.
        { "the program's path leaves the folder",
            ZipBuilder().rawFile("../setup.exe", installer(ZipBuilder().file("R.trk", "t"))).build() },
    };
    putProgramFile("Resources/setup.exe", "bait beside the scratch folder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ProgramState::reset();
        download("Route.zip", c.zip);

        AddRoutesPrePass::run(m_sink);

        EXPECT_EQ(filesIn("downloaded_routes"), QStringList { "Route.zip" });
        EXPECT_EQ(programBytes("downloaded_routes/Route.zip"), c.zip);
        EXPECT_EQ(filesIn("original_zips/Installed"), QStringList {});
        EXPECT_EQ(MadeZips::listed(), QStringList {});
        EXPECT_TRUE(ProgramState::current().UnconvertedZips.isEmpty()) << "the import pass judges it";
        EXPECT_EQ(programBytes("Resources/setup.exe"), "bait beside the scratch folder");
    }
}

TEST_F(AddRoutesPrePassTest, ListedDownloadsAreSetAsideBeforeTheScan)
{
    putProgramFile("resources/Do_Not_Delete!/misc_info/files.hvl",
        "Patch1.zip\r\n\r\nmissing.zip\r\nTOOLS.ZIP\r\n..\\outside.zip\r\n*.zip\r\nsub\\inner.zip");
    download("patch1.zip", "patch");
    // Listed, so never looked into, though it wraps an installer.
    const QByteArray tools
        = ZipBuilder().file("setup.exe", installer(ZipBuilder().file("T.trk", "t"))).build();
    download("Tools.zip", tools);
    download("Route.zip", ZipBuilder().file("Route/Route.trk", "t").build());
    download("sub/inner.zip", "in a folder");
    putProgramFile("outside.zip", "beside the downloads");

    AddRoutesPrePass::run(m_sink);

    EXPECT_EQ(filesIn("downloaded_routes"), QStringList { "Route.zip" });
    EXPECT_EQ(filesIn("original_zips/Not_Installed"), (QStringList { "Patch1.zip", "TOOLS.ZIP" }));
    EXPECT_EQ(programBytes("original_zips/Not_Installed/TOOLS.ZIP"), tools);
    EXPECT_EQ(programBytes("outside.zip"), "beside the downloads");
    EXPECT_EQ(programBytes("downloaded_routes/sub/inner.zip"), "in a folder");
    EXPECT_EQ(report(),
        "[Added routes]\r\n=\r\n[Manual install]\r\n=\r\n[Patch or other]\r\n=\r\nMSC:Patch1.zip=\r\n"
        "MSC:TOOLS.ZIP=\r\n[Bad zips]\r\n=\r\n[All installed]\r\n=\r\n");
    EXPECT_TRUE(ProgramState::current().ZipsSetAside);
    EXPECT_EQ(MadeZips::listed(), QStringList {});
    EXPECT_EQ(m_sink.values, (QList<int> { 10, 20 }));
    EXPECT_EQ(m_sink.captions, QStringList { "Checking Route.zip for non-standard files..." });
}

TEST_F(AddRoutesPrePassTest, SetAsideCountWrapsBackToTenAfterEighty)
{
    QByteArray list;
    for (int i = 1; i <= 9; ++i) {
        list += QStringLiteral("p%1.zip\r\n").arg(i).toUtf8();
        download(QStringLiteral("p%1.zip").arg(i), "patch");
    }
    putProgramFile("resources/Do_Not_Delete!/misc_info/files.hvl", list);

    AddRoutesPrePass::run(m_sink);

    EXPECT_EQ(m_sink.values, (QList<int> { 10, 20, 30, 40, 50, 60, 70, 80, 10 }));
    EXPECT_EQ(filesIn("downloaded_routes"), QStringList {});
}

// A step of the conversion the disk fails: the nth operation of its kind.
struct DiskStep {
    const char* label;
    FileSystem::Operation failing;
    int nth;
    // The steps of the new zip's move into downloaded_routes are told apart.
    InstallerZipRebuild::Conversion answer = InstallerZipRebuild::Conversion::DiskFailed;
};

void PrintTo(const DiskStep& step, std::ostream* out)
{
    *out << step.label;
}

class FailedConversionTest : public AddRoutesPrePassTest, public ::testing::WithParamInterface<DiskStep> { };

// The download goes only once its new zip is complete and its original is
// kept on the disk. A failed step leaves the download as it came and nothing
// of the new zip, and the next run makes it. The download holds an installer
// of one file: the writes are the installer's, the file's tried out, the
// file's unpacked, the list of made zips', then the new zip's; the deletes
// the two scratch folders', the renamed installer's, then the download's;
// the flushes the list's two, the new zip's two, then the kept copy's.
TEST_P(FailedConversionTest, DownloadStaysAsItCameForALaterRun)
{
    using InstallerZipRebuild::Conversion;
    const DiskStep& step = GetParam();
    const QByteArray original
        = ZipBuilder().file("x.exe", installer(ZipBuilder().file("X.trk", "t"))).build();
    download("X.zip", original);
    {
        FileSystem::FailingOperation disk(step.failing, step.nth);
        EXPECT_EQ(InstallerZipRebuild::rebuild("X", m_sink), step.answer);
        EXPECT_EQ(disk.failures(), 1);
    }
    EXPECT_EQ(filesIn("downloaded_routes"), QStringList { "X.zip" });
    EXPECT_EQ(programBytes("downloaded_routes/X.zip"), original);
    EXPECT_EQ(MadeZips::listed(), QStringList {});

    EXPECT_EQ(InstallerZipRebuild::rebuild("X", m_sink), Conversion::Made);
    EXPECT_EQ(filesIn("downloaded_routes"), QStringList { "Sorvn-X.zip" });
    EXPECT_EQ(entriesOf("downloaded_routes/Sorvn-X.zip"), (QStringList { "Sorvane_Zipped.txt", "X.trk" }));
    EXPECT_EQ(programBytes("original_zips/Installed/X.zip"), original);
}

INSTANTIATE_TEST_SUITE_P(AddRoutesPrePass, FailedConversionTest,
    ::testing::Values(DiskStep { "ScratchFolderNotMade", FileSystem::Operation::MakeFolder, 1 },
        DiskStep { "DownloadNotUnpacked", FileSystem::Operation::Write, 1 },
        DiskStep { "InstallerAttributesNotSet", FileSystem::Operation::SetAttributes, 1 },
        DiskStep { "InstallerNotRenamed", FileSystem::Operation::Rename, 1 },
        DiskStep { "InstallerNotTriedOut", FileSystem::Operation::Write, 2 },
        DiskStep { "InstallerNotUnpacked", FileSystem::Operation::Write, 3 },
        DiskStep { "MarkerNotCopied", FileSystem::Operation::Copy, 1 },
        DiskStep { "RenamedInstallerNotDeleted", FileSystem::Operation::Delete, 3 },
        DiskStep { "MadeZipNotNoted", FileSystem::Operation::Write, 4 },
        DiskStep { "NewZipNotWritten", FileSystem::Operation::Write, 5 },
        DiskStep {
            "NewZipNotFlushed", FileSystem::Operation::Sync, 3, InstallerZipRebuild::Conversion::NotMoved },
        DiskStep {
            "NewZipNotRenamed", FileSystem::Operation::Rename, 2, InstallerZipRebuild::Conversion::NotMoved },
        DiskStep { "NewZipNotNamedOnTheDisk", FileSystem::Operation::Sync, 4,
            InstallerZipRebuild::Conversion::NotMoved },
        DiskStep { "OriginalNotKept", FileSystem::Operation::Copy, 2 },
        DiskStep { "KeptCopyNotFlushed", FileSystem::Operation::Sync, 5 },
        DiskStep { "KeptCopyNotNamedOnTheDisk", FileSystem::Operation::Sync, 6 },
        DiskStep { "DownloadNotDeleted", FileSystem::Operation::Delete, 4 }),
    [](const ::testing::TestParamInfo<DiskStep>& row) { return std::string(row.param.label); });

// The download is kept, and so is the zip made of it: it stays noted, so
// that the recovery at the start of the import pass deletes it before it can
// be filed as a route of its own. (A zip made before keeps the list of made
// zips from being deleted with its last line.)
TEST_F(AddRoutesPrePassTest, MadeZipThatCannotBeDeletedIsLeftToTheRecovery)
{
    const QByteArray original
        = ZipBuilder().file("x.exe", installer(ZipBuilder().file("X.trk", "t"))).build();
    download("X.zip", original);
    ASSERT_TRUE(MadeZips::note("Sorvn-Earlier"));
    {
        // The download's delete and every one after it.
        FileSystem::FailingOperation deletes(
            FileSystem::Operation::Delete, 4, FileSystem::FailingOperation::Repeat::FromThenOn);
        EXPECT_EQ(InstallerZipRebuild::rebuild("X", m_sink), InstallerZipRebuild::Conversion::DiskFailed);
    }
    EXPECT_EQ(filesIn("downloaded_routes"), (QStringList { "Sorvn-X.zip", "X.zip" }));
    EXPECT_EQ(MadeZips::listed(), (QStringList { "Sorvn-Earlier", "Sorvn-X" }));

    EXPECT_TRUE(MadeZips::recover());
    EXPECT_EQ(filesIn("downloaded_routes"), QStringList { "X.zip" });
    EXPECT_EQ(programBytes("downloaded_routes/X.zip"), original);
}

// A download whose directory names an installer, but which libzip cannot
// read (it claims to span disks), is left before anything is changed.
TEST_F(AddRoutesPrePassTest, UnreadableDownloadStopsTheRebuildBeforeAnyChange)
{
    QByteArray zip = ZipBuilder().file("x.exe", installer(ZipBuilder().file("X.trk", "t"))).build();
    zip[zip.size() - 22 + 4] = 1; // the number of this disk
    download("X.zip", zip);
    {
        FileSystem::FailingOperation attributes(FileSystem::Operation::SetAttributes);
        EXPECT_EQ(InstallerZipRebuild::rebuild("X", m_sink), InstallerZipRebuild::Conversion::LeftForImport);
        EXPECT_EQ(attributes.calls(), 0);
    }
    EXPECT_EQ(filesIn("downloaded_routes"), QStringList { "X.zip" });
    EXPECT_EQ(programBytes("downloaded_routes/X.zip"), zip);
    EXPECT_EQ(MadeZips::listed(), QStringList {});
}

TEST_F(AddRoutesPrePassTest, ExistingRebuiltZipKeepsTheDownload)
{
    const QByteArray original
        = ZipBuilder().file("x.exe", installer(ZipBuilder().file("X.trk", "t"))).build();
    download("X.zip", original);
    download("Sorvn-X.zip", "an earlier rebuild");

    AddRoutesPrePass::run(m_sink);

    EXPECT_EQ(programBytes("downloaded_routes/X.zip"), original);
    EXPECT_EQ(programBytes("downloaded_routes/Sorvn-X.zip"), "an earlier rebuild");
    EXPECT_EQ(filesIn("downloaded_routes"), (QStringList { "Sorvn-X.zip", "X.zip" }));
    EXPECT_EQ(MadeZips::listed(), QStringList {});
    EXPECT_TRUE(ProgramState::current().UnconvertedZips.isEmpty());
}

} // namespace
