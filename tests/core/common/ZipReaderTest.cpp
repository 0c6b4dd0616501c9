/*
 * Tests ZipReader against archives built in memory by ZipBuilder, written to a temporary folder
 * that stands in for drive C through WinPath. Each test has the fixture set up a reader with an
 * archive, extract folder, folder-name mode and masks, then calls listZip, readZip or extract. It
 * checks the returned names or ExtractResult, the failure and end counts collected from the
 * callbacks, and the files left on disk. The cases cover unreadable and hostile archives, links on
 * disk, self-extractor stubs, damaged entries, masks, flat extraction, progress and ZIP64.
 */
#include "core/common/ZipReader.h"
#include "core/common/WinPath.h"
#include "support/TempFolder.h"
#include "support/ZipBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class ZipReaderTest : public ::testing::Test {
protected:
    // The archive as "C:\downloads\<name>", the drive mapped onto the temporary folder.
    QString putArchive(const QByteArray& zip, const QString& name = "route.zip")
    {
        // Archives go under "downloads", which filesOnDisk leaves out, so an archive never counts
        // as an extracted file.
        m_temp.createFolder("downloads");
        EXPECT_TRUE(ZipBuilder::write(m_temp.nativePath("downloads/" + name), zip));
        return "C:\\downloads\\" + name;
    }

    ZipReader reader(
        const QString& archive, const QString& extractFolder, bool useFolderNames, const QStringList& masks)
    {
        // Mapping the drive on every call makes each "C:\..." path the tests pass resolve inside
        // the temporary folder.
        WinPath::mapDrive('C', m_temp.path());
        ZipReader zip;
        // The callbacks capture the fixture, so failures and ends add up in its fields across
        // every reader a test makes, until the test resets them.
        zip.onFailure = [this] { ++m_failures; };
        zip.onEnd = [this] { ++m_ends; };
        zip.setInputFile(archive);
        zip.setExtractFolder(extractFolder);
        zip.setUseFolderNames(useFolderNames);
        // The specs are cleared first so the reader applies only the given masks; listing tests
        // pass none.
        zip.clearFileSpecs();
        for (const QString& mask : masks)
            zip.addFileSpec(mask);
        return zip;
    }

    QByteArray content(const QString& relative) const
    {
        QFile file(m_temp.nativePath(relative));
        // A missing file reads as "<missing>", so EXPECT_EQ can compare an absent file like any
        // other content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Every file and link below the temporary folder except the archives, sorted, ", " between.
    std::string filesOnDisk() const
    {
        QStringList files;
        // QDir::System also lists links whose target is missing and other special files, so a link
        // the reader wrongly created still shows up.
        QDirIterator it(m_temp.path(), QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = QDir(m_temp.path()).relativeFilePath(it.next());
            if (!relative.startsWith("downloads/"))
                files.append(relative);
        }
        files.sort();
        return files.join(", ").toStdString();
    }

    TempFolder m_temp;
    int m_failures = 0;
    int m_ends = 0;
};

TEST_F(ZipReaderTest, ListsStoredPathsWithBackslashesAndMarksFolders)
{
    const QString archive = putArchive(
        ZipBuilder().folder("Route").file("Route/TILES/-1.t", "t").file("readme.txt", "r").build());
    ZipReader zip = reader(archive, "C:\\out", true, {});

    // Stored names come back with backslashes, and the folder entry ends in one, as in "Route\".
    ASSERT_TRUE(zip.readZip());
    EXPECT_EQ(zip.entryCount(), 3);
    EXPECT_EQ(zip.entry(0), "Route\\");
    EXPECT_EQ(zip.entry(1), "Route\\TILES\\-1.t");
    EXPECT_EQ(zip.entry(2), "readme.txt");
    EXPECT_EQ(m_failures, 0);
}

TEST_F(ZipReaderTest, UnreadableArchiveRaisesTheFailureSignal)
{
    struct Case {
        const char* label;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "not a zip", QByteArray("MZ just some program, no archive here") },
        { "truncated", ZipBuilder().file("a.txt", "aaaa").build().chopped(30) },
        { "empty file", QByteArray() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The count is reset per case, so each case expects one failure from readZip and a second
        // from extract.
        m_failures = 0;
        ZipReader zip = reader(putArchive(c.bytes), "C:\\out", true, { "*" });

        EXPECT_FALSE(zip.readZip());
        EXPECT_EQ(zip.entryCount(), 0);
        EXPECT_EQ(m_failures, 1);

        const ZipReader::ExtractResult result = zip.extract();
        EXPECT_FALSE(result.archiveRead);
        EXPECT_EQ(m_failures, 2);
        // A refused archive must not leave even an empty extract folder behind.
        EXPECT_FALSE(QDir(m_temp.nativePath("out")).exists());
    }
}

// The quick listing reads a plain zip's names from its directory; they are
// the names libzip gives, and where they could differ, libzip gives them.
TEST_F(ZipReaderTest, QuickListingGivesLibzipsNames)
{
    const struct {
        const char* label;
        QByteArray zip;
    } cases[] = {
        { "plain",
            ZipBuilder().folder("Route").file("Route/TILES/-1.t", "t").file("Route/a b.TRK", "r").build() },
        { "not ASCII", ZipBuilder().rawFile("Route/caf\xc3\xa9.trk", "r").file("x.t", "x").build() },
        { "cp437", ZipBuilder().rawFile("Route/caf\x82.trk", "r").build() },
        { "a NUL in a name", ZipBuilder().rawFile(QByteArray("a\0b.t", 5), "r").build() },
        { "behind a stub", ZipBuilder::withStub(ZipBuilder().file("x.t", "x").build(), "MZ stub") },
        { "no zip", QByteArray("MZ just some program") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The label becomes the file name, so each case's archive keeps its own file, while
        // "copy.zip" is overwritten on every pass.
        const QString archive = putArchive(c.zip, QString::fromLatin1(c.label) + ".zip");
        ZipReader quick = reader(archive, "C:\\out", true, {});
        const bool listed = quick.listZip();
        QStringList quickNames;
        for (int i = 0; i < quick.entryCount(); ++i)
            quickNames.append(quick.entry(i));
        ZipReader full = reader(putArchive(c.zip, "copy.zip"), "C:\\out", true, {});
        // Both readers see the same bytes, so listing and full reading must agree on success, "no
        // zip" included, as well as on the names.
        EXPECT_EQ(listed, full.readZip());
        QStringList names;
        for (int i = 0; i < full.entryCount(); ++i)
            names.append(full.entry(i));
        EXPECT_EQ(quickNames, names);
    }
}

// A zip whose directory reads but which libzip refuses (it claims to span
// disks) lists quickly, and fails where the archive is read.
TEST_F(ZipReaderTest, QuickListingVouchesForNamesNotForTheArchive)
{
    QByteArray zip = ZipBuilder().file("Route/route.trk", "r").build();
    // The last 22 bytes are the end record of an archive with no comment, so this byte is 4 bytes
    // into that record.
    zip[zip.size() - 22 + 4] = 1; // the number of this disk
    ZipReader quick = reader(putArchive(zip), "C:\\out", true, { "*" });

    ASSERT_TRUE(quick.listZip());
    EXPECT_EQ(quick.entry(0), "Route\\route.trk");
    // Listing raises no failure; the refusal only counts once extract and then readZip open the
    // archive.
    EXPECT_EQ(m_failures, 0);
    EXPECT_FALSE(quick.extract().archiveRead);
    EXPECT_EQ(m_failures, 1);
    EXPECT_FALSE(quick.readZip());
    EXPECT_EQ(m_failures, 2);
}

TEST_F(ZipReaderTest, RefusesHostileEntriesAndStillExtractsTheOthers)
{
    struct Case {
        const char* label;
        QByteArray name;
        bool link;
    };
    const Case cases[] = {
        { "parent", "../x", false },
        { "parent inside", "a/../../x", false },
        { "absolute", "/etc/x", false },
        { "absolute backslash", "\\x", false },
        { "drive", "C:\\x", false },
        { "drive relative", "c:x", false },
        { "backslash parent", "a\\..\\..\\x", false },
        { "NUL", QByteArray("x\0.txt", 6), false },
        { "symbolic link", "link", true },
    };
    // Every hostile name is tried both with folder names kept and flat.
    for (const bool useFolderNames : { true, false }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (useFolderNames ? " with folders" : " flat"));
            ZipBuilder builder;
            if (c.link)
                builder.symlink(c.name, "../../../..");
            else
                builder.rawFile(c.name, "evil");
            builder.file("good.txt", "good");
            m_failures = 0;
            ZipReader zip = reader(putArchive(builder.build()), "C:\\deep\\er\\out", useFolderNames, { "*" });

            const ZipReader::ExtractResult result = zip.extract();

            // Each case holds one hostile entry and good.txt, so one failure, one write and one
            // signal show the bad entry is refused alone.
            EXPECT_EQ(result.failed, 1);
            EXPECT_EQ(result.written, 1);
            EXPECT_EQ(m_failures, 1);
            EXPECT_EQ(filesOnDisk(), "deep/er/out/good.txt");
            // The extract tree is removed so the next case starts empty.
            QDir(m_temp.nativePath("deep")).removeRecursively();
        }
    }
}

TEST_F(ZipReaderTest, NeverWritesThroughALinkOnDisk)
{
    m_temp.createFolder("elsewhere");
    m_temp.createFolder("out");
    // out/Sub is a link to elsewhere and out/file.txt a link to a file that does not exist there
    // yet.
    QFile::link(m_temp.nativePath("elsewhere"), m_temp.nativePath("out/Sub"));
    QFile::link(m_temp.nativePath("elsewhere/target.txt"), m_temp.nativePath("out/file.txt"));
    const QString archive = putArchive(ZipBuilder()
                                           .file("sub/a.txt", "a")
                                           .file("SUB/b.txt", "b")
                                           .file("File.txt", "f")
                                           .file("ok.txt", "ok")
                                           .build());

    const ZipReader::ExtractResult result = reader(archive, "C:\\out", true, { "*" }).extract();

    // "sub/a.txt" and "SUB/b.txt" meet the linked "Sub" case-blind and "File.txt" meets the linked
    // "file.txt", giving three refusals; only ok.txt is written.
    EXPECT_EQ(result.failed, 3);
    EXPECT_EQ(m_failures, 3);
    EXPECT_TRUE(
        QDir(m_temp.nativePath("elsewhere")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(content("out/ok.txt"), "ok");
}

TEST_F(ZipReaderTest, OpensSelfExtractorsWithRawAndAdjustedOffsets)
{
    const QByteArray zip
        = ZipBuilder().file("Route/TILES/-1.t", "tile").storedFile("readme.txt", "hello").build();
    // A 5000-byte stub in front puts every offset in the archive 5000 bytes away from where the
    // ZIP data begins.
    const QByteArray stub = QByteArray("MZ") + QByteArray(5000, '\x90');
    struct Case {
        const char* label;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "raw offsets", ZipBuilder::withStub(zip, stub) },
        { "adjusted offsets", ZipBuilder::withAdjustedStub(zip, stub) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both cases extract into the same folder, which is cleared so the second case cannot pass
        // on files left by the first.
        QDir(m_temp.nativePath("out")).removeRecursively();
        ZipReader installer = reader(putArchive(c.bytes, "setup.exe"), "C:\\out", true, { "*" });

        ASSERT_TRUE(installer.readZip());
        EXPECT_EQ(installer.entryCount(), 2);
        const ZipReader::ExtractResult result = installer.extract();

        EXPECT_EQ(result.written, 2);
        EXPECT_EQ(content("out/Route/TILES/-1.t"), "tile");
        EXPECT_EQ(content("out/readme.txt"), "hello");
        EXPECT_EQ(m_failures, 0);
    }
}

TEST_F(ZipReaderTest, DamagedEntryLeavesNoFileAndKeepsTheOldOne)
{
    const QByteArray data = "a stored entry long enough to be found in the archive";
    const QByteArray damaged = ZipBuilder::withFlippedByte(
        ZipBuilder().storedFile("data.bin", data).file("ok.txt", "ok").build(), data);
    for (const bool existing : { false, true }) {
        SCOPED_TRACE(existing ? "replacing a file" : "new file");
        QDir(m_temp.nativePath("out")).removeRecursively();
        // The old file is created read-write with content "old", which must survive the damaged
        // entry.
        if (existing)
            m_temp.createFile("out/data.bin", "old");
        m_failures = 0;
        const ZipReader::ExtractResult result
            = reader(putArchive(damaged), "C:\\out", true, { "*" }).extract();

        EXPECT_EQ(result.failed, 1);
        EXPECT_EQ(m_failures, 1);
        // m_ends is not reset between passes, so 1 after the first and 2 after the second mean one
        // end per extraction.
        EXPECT_EQ(m_ends, existing ? 2 : 1);
        // Besides the damaged entry, ok.txt must still be written; on the first pass no partial
        // data.bin may remain.
        EXPECT_EQ(filesOnDisk(), existing ? "out/data.bin, out/ok.txt" : "out/ok.txt");
        if (existing) {
            EXPECT_EQ(content("out/data.bin"), "old");
        }
    }
}

TEST_F(ZipReaderTest, FlatExtractionPutsEveryFileInTheFolderAndTheLastOfANameWins)
{
    const QString archive = putArchive(ZipBuilder()
                                           .file("a/readme.txt", "first")
                                           .file("b/c/README.TXT", "second")
                                           .file("b/other.txt", "other")
                                           .file("b/skip.dat", "skip")
                                           .build());

    const ZipReader::ExtractResult result = reader(archive, "C:\\Flat\\Out", false, { "*.txt" }).extract();

    // Three files match "*.txt": both readmes and other.txt; skip.dat is filtered out.
    EXPECT_EQ(result.written, 3);
    // "readme.txt" and "README.TXT" land on one name case-blind, so only two files remain, under
    // the first name's spelling.
    EXPECT_EQ(filesOnDisk(), "Flat/Out/other.txt, Flat/Out/readme.txt");
    // The later entry in archive order wins, so the file holds "second".
    EXPECT_EQ(content("Flat/Out/readme.txt"), "second");
}

TEST_F(ZipReaderTest, MasksSelectByFileNameInEveryFolderOrByExactPathCaseBlind)
{
    const QString archive = putArchive(ZipBuilder()
                                           .file("Route/TILES/A.t", "a")
                                           .file("Route/TILES/B.t", "b")
                                           .file("Route/ACTIVITIES/One.ACT", "1")
                                           .file("Two.act", "2")
                                           .file("Route/x.act.txt", "x")
                                           .build());
    struct Case {
        QString mask;
        std::string written;
    };
    const Case cases[] = {
        { "route\\tiles\\a.t", "out/A.t" },
        { "route/tiles/a.t", "out/A.t" },
        { "a.t", "" },
        { "*.act", "out/One.ACT, out/Two.act" },
        { "?.t", "out/A.t, out/B.t" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.toStdString());
        QDir(m_temp.nativePath("out")).removeRecursively();

        // No mask fails an entry; the case differs only in which files are written.
        EXPECT_EQ(reader(archive, "C:\\out", false, { c.mask }).extract().failed, 0);

        EXPECT_EQ(filesOnDisk(), c.written);
    }
}

TEST_F(ZipReaderTest, KeepsStoredFoldersMergingIntoExistingOnesCaseBlind)
{
    m_temp.createFile("slot/ROUTE/TILES/old.t", "old");
    m_temp.createFile("slot/ROUTE/TILES/Keep.T", "old");
    // Keep.T is made read-only, so replacing it must still succeed with its mode left as it was.
    QFile::setPermissions(m_temp.nativePath("slot/ROUTE/TILES/Keep.T"), QFileDevice::ReadOwner);
    const QString archive = putArchive(ZipBuilder()
                                           .folder("route/Empty")
                                           .file("route/tiles/new.t", "new")
                                           .file("Route/Tiles/keep.t", "replaced")
                                           .file("route/world/w.w", "w")
                                           .build());

    // "c:\SLOT" finds the existing "slot" case-blind, and the archive's "route/tiles" merges into
    // the disk's "ROUTE/TILES".
    const ZipReader::ExtractResult result = reader(archive, "c:\\SLOT", true, { "*" }).extract();

    // Three files are written; the "route/Empty" folder entry is not counted as a write.
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.failed, 0);
    // Names already on disk keep their case (Keep.T, ROUTE), while new ones take the archive's
    // (new.t, world).
    EXPECT_EQ(filesOnDisk(),
        "slot/ROUTE/TILES/Keep.T, slot/ROUTE/TILES/new.t, slot/ROUTE/TILES/old.t, slot/ROUTE/world/w.w");
    EXPECT_EQ(content("slot/ROUTE/TILES/Keep.T"), "replaced");
    // The stored folder "route/Empty" is created under the existing ROUTE with the archive's case
    // for "Empty".
    EXPECT_TRUE(QDir(m_temp.nativePath("slot/ROUTE/Empty")).exists());
}

TEST_F(ZipReaderTest, CreatesAMissingExtractFolderWithItsParents)
{
    const QString archive = putArchive(ZipBuilder().file("Route/x.t", "x").build());

    // The trailing backslash and four missing folders must not stop extraction; the whole chain is
    // created.
    EXPECT_EQ(
        reader(archive, "C:\\Program Files\\Sorvane\\resources\\ziptemp\\", true, { "*" }).extract().failed,
        0);

    EXPECT_EQ(content("Program Files/Sorvane/resources/ziptemp/Route/x.t"), "x");
}

TEST_F(ZipReaderTest, ReportsProgressToTheEnd)
{
    ZipBuilder builder;
    // Forty files give the progress callback many steps to report.
    for (int i = 0; i < 40; ++i)
        builder.file(QString("f%1.txt").arg(i), QByteArray::number(i));
    ZipReader zip = reader(putArchive(builder.build()), "C:\\out", true, { "*" });
    QList<int> seen;
    zip.onProgress = [&seen](int value) { seen.append(value); };

    EXPECT_EQ(zip.extract().failed, 0);

    ASSERT_FALSE(seen.isEmpty());
    // Progress never goes back, ends at exactly 100, and extract ends only once.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.last(), 100);
    EXPECT_EQ(zip.progress(), 100);
    EXPECT_EQ(m_ends, 1);
}

// The archive is read in pieces far smaller than it: entries that end and
// begin across their borders, entries larger than a piece, entries read again
// out of their order, and a damaged entry larger than a piece, behind a stub
// as well.
TEST_F(ZipReaderTest, ReadsEntriesAcrossThePiecesTheArchiveIsReadIn)
{
    QList<QByteArray> contents;
    quint32 noise = 7;
    // Sizes from 1 to 900000 bytes make entries both smaller and far larger than the pieces the
    // archive is read in.
    for (const int size : { 100, 300000, 70000, 1, 900000, 250000, 5000, 600000 }) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char((noise = noise * 1103515245 + 12345) >> 24);
        contents.append(bytes);
    }
    ZipBuilder builder;
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const QString name = QString("f%1.bin").arg(i);
        // Even entries are stored and odd ones deflated, so both methods cross piece borders.
        i % 2 == 0 ? builder.storedFile(name, contents[i]) : builder.file(name, contents[i]);
    }
    const QByteArray zip = builder.build();
    struct Case {
        const char* label;
        QByteArray bytes;
        int damagedEntry;
    };
    const Case cases[] = {
        { "plain", zip, -1 },
        { "behind a stub", ZipBuilder::withStub(zip, QByteArray(70000, 'S')), -1 },
        { "a large entry damaged", ZipBuilder::withFlippedByte(zip, contents[4].right(1000)), 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(m_temp.nativePath("out")).removeRecursively();
        ZipReader zipReader = reader(putArchive(c.bytes), "C:\\out", true, { "*" });

        const ZipReader::ExtractResult result = zipReader.extract();

        EXPECT_EQ(result.failedEntries, c.damagedEntry < 0 ? QList<int> {} : QList<int> { c.damagedEntry });
        // Walking the entries backwards calls readsThrough in the reverse of archive order.
        for (int i = int(contents.size()) - 1; i >= 0; --i) {
            const bool whole = i != c.damagedEntry;
            // A damaged entry leaves no file; every other entry must match its content byte for
            // byte.
            EXPECT_EQ(content(QString("out/f%1.bin").arg(i)), whole ? contents[i] : "<missing>") << i;
            EXPECT_EQ(zipReader.readsThrough(i), whole) << i;
        }
    }
}

TEST_F(ZipReaderTest, ReadsZip64ArchivesAlsoBehindAStub)
{
    ZipBuilder builder;
    const int count = 65536 + 10; // beyond the classic directory's entry count
    for (int i = 0; i < count; ++i)
        builder.rawFile("f" + QByteArray::number(i), i == count - 1 ? "last" : "");
    const QByteArray zip = builder.build();
    for (const QByteArray& bytes : { zip, ZipBuilder::withStub(zip, QByteArray(3000, 'S')) }) {
        QDir(m_temp.nativePath("out")).removeRecursively();
        // The mask "F65545" matches only "f65545" case-blind, so exactly one entry, the last one,
        // is written.
        ZipReader reader64 = reader(putArchive(bytes), "C:\\out", true, { QString("F%1").arg(count - 1) });

        ASSERT_TRUE(reader64.readZip());
        EXPECT_EQ(reader64.entryCount(), count);
        EXPECT_EQ(reader64.extract().written, 1);
        EXPECT_EQ(content(QString("out/f%1").arg(count - 1)), "last");
    }
}

} // namespace
