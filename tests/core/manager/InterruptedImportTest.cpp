#include "core/app/ProgramFolderTree.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "core/common/WinPath.h"
#include "core/manager/AddRoutesPrePass.h"
#include "core/manager/ImportPass.h"
#include "support/BarRecorder.h"
#include "support/InstalledProgramTest.h"
#include "support/ZipBuilder.h"
#include "support/ZipContents.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <optional>
#include <ostream>
#include <tuple>

// Add Routes cut short after any change it makes to the disk, as a crash or
// a power cut would, then run again in full: the library, the index and the
// kept zips end as one uninterrupted run leaves them.
namespace {

const QByteArray Stub = QByteArray("MZ installer stub ").repeated(40);

QByteArray trackText(const char* name)
{
    return QByteArray("Tr_RouteFile (\r\n\tName ( \"") + name + "\" )\r\n\tDescription ( \"\" )\r\n)\r\n";
}

// A wrapped route, a self-extractor the pre-pass converts, and a plain route.
const QList<QPair<QString, QByteArray>>& downloads()
{
    static const QList<QPair<QString, QByteArray>> zips {
        { "Wrapped.zip",
            ZipBuilder()
                .file("readme.txt", "wrapped readme")
                .file("Route.zip",
                    ZipBuilder()
                        .file("myroute/Wrapped.trk", trackText("Wrapped Line"))
                        .file("myroute/tiles/-1.t", "wrapped tile")
                        .file("myroute/tiles/-1_e.raw", "generated")
                        .file("myroute/activities/Run.act", "wrapped run")
                        .build())
                .build() },
        { "SelfX.zip",
            ZipBuilder()
                .file("docs/manual.txt", "manual")
                .file("Setup.EXE",
                    ZipBuilder::withStub(ZipBuilder()
                                             .file("SelfX.trk", trackText("SelfX Line"))
                                             .file("tiles/-1.t", "selfx tile")
                                             .build(),
                        Stub))
                .build() },
        { "Plain.zip",
            ZipBuilder()
                .file("Plain.trk", trackText("Plain Line"))
                .file("tiles/-1.t", "plain tile")
                .file("pic.jpg", "plain picture")
                .build() },
    };
    return zips;
}

class InterruptedImportTest : public InstalledProgramTest {
protected:
    // The program folder as it stood before the first run, with the
    // downloads in place.
    void startOver()
    {
        for (const char* area : { "downloaded_routes", "original_zips", "routes", "resources/temp",
                 "resources/ziptemp", "resources/ziptemp2", "resources/zipbuild" })
            QDir(programFile(area)).removeRecursively();
        for (const char* file :
            { "resources/Do_Not_Delete!/scripts.ini", "resources/Do_Not_Delete!/misc_info/routereport.ini",
                "resources/Do_Not_Delete!/misc_info/madezips.hvl" })
            QFile::remove(programFile(file));
        newProcess();
        ProgramFolderTree::createFolders();
        putProgramFile("resources/Do_Not_Delete!/misc_info/Sorvane_Zipped.txt", "marker");
        putIndex("[Current]\r\nLoaded=No Data!\r\nTemp=No Data!\r\nZip=You'll have to add some routes!\r\n");
        for (const auto& [name, bytes] : downloads())
            putProgramFile("downloaded_routes/" + name, bytes);
    }

    // What a new process knows of the disk: nothing.
    static void newProcess()
    {
        ProgramState::reset();
        WinPath::clearCache();
    }

    static void addRoutes()
    {
        SilentSink sink;
        AddRoutesPrePass::run(sink);
        ImportRun run(sink);
        ImportPass::run(run);
    }

    // Every file of the downloads, the kept zips, the library and the
    // import's work and build folders, an archive by its entries and their
    // bytes, and every folder of the routes' custom folders; then the index
    // and the scripts index.
    QStringList state() const
    {
        QStringList lines;
        for (const QString& relative : programFilesBelow(
                 { "downloaded_routes", "original_zips", "routes", "resources/temp", "resources/zipbuild" }))
            lines.append(relative + " = " + contentOf(relative));
        QDirIterator custom(programFile("routes/custom"), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
            QDirIterator::Subdirectories);
        QStringList folders;
        while (custom.hasNext())
            folders.append(QDir(m_program.path()).relativeFilePath(custom.next()));
        folders.sort();
        lines += folders;
        lines.append("index = " + QString::fromUtf8(indexBytes().value_or("<none>")));
        lines.append("scripts = "
            + QString::fromUtf8(programBytes("resources/Do_Not_Delete!/scripts.ini").value_or("<none>")));
        return lines;
    }

    QString contentOf(const QString& relative) const
    {
        if (!relative.endsWith(".zip") && !relative.endsWith(".svz"))
            return QString::fromUtf8(programBytes(relative).value_or("<unreadable>").toHex());
        const auto contents = zipContents(programFile(relative), m_temp.nativePath("unpacked"));
        if (!contents)
            return "<unreadable zip>";
        QStringList entries;
        for (auto entry = contents->cbegin(); entry != contents->cend(); ++entry)
            entries.append(entry.key() + ":" + QString::fromUtf8(entry.value().toHex()));
        return "{" + entries.join(' ') + "}";
    }
};

TEST_F(InterruptedImportTest, RunAgainItEndsAsAnUninterruptedRun)
{
    startOver();
    int changes = 0;
    {
        FileSystem::FailingOperation counter;
        addRoutes();
        changes = counter.calls();
    }
    const QStringList uninterrupted = state();
    ASSERT_GT(changes, 0);
    ASSERT_TRUE(uninterrupted.join('\n').contains("routes/Sorvn-Wrapped.svz"));
    ASSERT_TRUE(uninterrupted.join('\n').contains("routes/Sorvn-SelfX.svz"));

    // The n-th change and every one after it fail: the disk stays as the
    // run had left it when it was cut short.
    for (int cut = 1; cut <= changes; ++cut) {
        SCOPED_TRACE("cut short at change " + std::to_string(cut) + " of " + std::to_string(changes));
        startOver();
        {
            FileSystem::FailingOperation cutShort(
                FileSystem::AnyOperation, cut, FileSystem::FailingOperation::Repeat::FromThenOn);
            addRoutes();
        }
        newProcess();
        addRoutes();
        EXPECT_EQ(state(), uninterrupted);
        if (HasFailure())
            break;
    }
}

// A disk that fills up: the n-th write, copy or rename of the run fails with
// ENOSPC, once or from then on, each in turn, with the folders on one disk
// and on disks of their own; the user runs Add Routes again on a disk with
// room. That run ends as an uninterrupted one does: no zip the program made
// is taken for one of the user's downloads.
struct FullDisk {
    const char* label;
    FileSystem::FailingOperation::Repeat repeat;
    bool separateDisks;
};

void PrintTo(const FullDisk& row, std::ostream* out)
{
    *out << row.label;
}

// The fault points of a row are dealt out to this many tests, each taking
// every this-many-th point, so that each stays within a test's time limit in
// the sanitizer build.
constexpr int Shares = 3;

class FullDiskImportTest : public InterruptedImportTest,
                           public ::testing::WithParamInterface<std::tuple<FullDisk, int>> {
protected:
    static const FullDisk& row() { return std::get<0>(GetParam()); }

    static constexpr FileSystem::Operations Filling
        = FileSystem::Operation::Write | FileSystem::Operation::Copy | FileSystem::Operation::Rename;

    struct DiskRun {
        int calls; // of the filling operations
        bool green;
    };

    // Add Routes on the row's disk, failing its n-th filling operation (none
    // when 0).
    static DiskRun addRoutesOnTheDisk(int nth)
    {
        FileSystem::FailingOperation disk(Filling, nth, row().repeat, ENOSPC);
        if (row().separateDisks)
            disk.putFoldersOnSeparateDisks();
        BarRecorder bar;
        AddRoutesPrePass::run(bar);
        ImportRun run(bar);
        ImportPass::run(run);
        return { disk.calls(), bar.colour == BarColor::Green };
    }

    std::optional<QByteArray> report() const
    {
        return programBytes("resources/Do_Not_Delete!/misc_info/routereport.ini");
    }

    // state(), each index with its sections and their lines sorted and
    // without the selection: routes a stopped run held back are filed, and
    // selected, after the others.
    QStringList filed() const
    {
        QStringList lines = state();
        for (QString& line : lines) {
            for (const char* index : { "index = ", "scripts = " }) {
                if (line.startsWith(index))
                    line = index + sorted(line.mid(qstrlen(index)));
            }
        }
        return lines;
    }

    static QString sorted(const QString& ini)
    {
        QStringList sections;
        for (const QString& text : QString("\r\n" + ini).split("\r\n[", Qt::SkipEmptyParts)) {
            QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
            const QString header = '[' + lines.takeFirst();
            if (header == "[Current]")
                lines = lines.filter(QRegularExpression("^Loaded="));
            lines.sort();
            sections.append((QStringList { header } + lines).join("\r\n"));
        }
        sections.sort();
        return sections.join("\r\n");
    }
};

TEST_P(FullDiskImportTest, RunAgainOnADiskWithRoomItEndsAsAnUninterruptedRun)
{
    startOver();
    const DiskRun whole = addRoutesOnTheDisk(0);
    const QStringList uninterrupted = filed();
    const std::optional<QByteArray> record = report();
    ASSERT_TRUE(whole.green);
    for (int nth = std::get<1>(GetParam()); nth <= whole.calls; nth += Shares) {
        SCOPED_TRACE("disk full at operation " + std::to_string(nth) + " of " + std::to_string(whole.calls));
        startOver();
        // A run the disk failed ends green only where it did all that an
        // uninterrupted run does, and says so.
        if (addRoutesOnTheDisk(nth).green) {
            EXPECT_EQ(filed(), uninterrupted);
            EXPECT_EQ(report(), record);
        }
        addRoutes();
        EXPECT_EQ(filed(), uninterrupted);
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(AddRoutes, FullDiskImportTest,
    ::testing::Combine(
        ::testing::Values(FullDisk { "OnceOnOneDisk", FileSystem::FailingOperation::Repeat::Once, false },
            FullDisk { "FromThenOnOnOneDisk", FileSystem::FailingOperation::Repeat::FromThenOn, false },
            FullDisk { "OnceAcrossDisks", FileSystem::FailingOperation::Repeat::Once, true },
            FullDisk { "FromThenOnAcrossDisks", FileSystem::FailingOperation::Repeat::FromThenOn, true }),
        ::testing::Range(1, Shares + 1)),
    [](const ::testing::TestParamInfo<std::tuple<FullDisk, int>>& test) {
        return std::string(std::get<0>(test.param).label) + "_" + std::to_string(std::get<1>(test.param));
    });

// A run killed outright runs none of its own clean-up: the temporaries of
// its copies and extractions stay, and a custom folder it was making lacks
// the sub-folders it had not made yet. The next run leaves none of it.
TEST_F(InterruptedImportTest, WhatAKilledRunLeftIsGoneAfterTheNextRun)
{
    const struct {
        const char* label;
        const char* leftFile; // "" for none
        const char* leftFolder; // "" for none
    } leftovers[] = {
        { "copy into the kept zips", "original_zips/Installed/.sorvane-copy-Ab12Cd", "" },
        { "copy into the library", "routes/.sorvane-copy-Ef34Gh", "" },
        { "entry extracted into a piece folder", "routes/activities/activities/Plain/.~unzip0.tmp", "" },
        { "custom folder cut short", "", "routes/custom/Plain/TEXTURES" },
        { "rebuilt zip", "resources/zipbuild/.sorvane-rebuild.zip", "" },
        { "archive library's temporary of a rebuilt zip", "resources/zipbuild/.sorvane-rebuild.zip.Xq81zB",
            "" },
        { "write of the index", "resources/Do_Not_Delete!/.sorvane-write-Ab12Cd", "" },
        { "write of the made zips' list", "resources/Do_Not_Delete!/misc_info/.sorvane-write-Cd34Ef", "" },
    };
    startOver();
    addRoutes();
    const QStringList uninterrupted = state();
    for (const auto& left : leftovers) {
        SCOPED_TRACE(left.label);
        startOver();
        if (*left.leftFile)
            putProgramFile(left.leftFile, "half a file");
        if (*left.leftFolder)
            m_temp.createFolder(QStringLiteral("program/") + left.leftFolder);
        addRoutes();
        EXPECT_EQ(state(), uninterrupted);
        if (*left.leftFile) {
            EXPECT_FALSE(QFile::exists(programFile(left.leftFile)));
        }
    }
}

} // namespace
