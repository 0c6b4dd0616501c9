/*
 * Tests ZipWriter by packing files from a temporary folder mapped as drive C and reading the
 * result back with ZipReader. Each test gives an output path, calls newZip, names files by
 * wildcard or one by one with addFiles and optional excludeFiles, then calls createZip. The checks
 * cover which entries appear and how they are named, that links, pipes, unreadable and missing
 * files are left out, the size of an empty archive, the error text when a file cannot be read, and
 * checkArchive reading the written archive back.
 */
#include "core/common/ZipWriter.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "support/PermissionsBindRoot.h"
#include "support/TempFolder.h"
#include "support/UnreadableFile.h"
#include "support/ZipBuilder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class ZipWriterTest : public ::testing::Test {
protected:
    // Mapping C: before each test lets every "C:\..." path in the tests land inside the temporary
    // folder.
    void SetUp() override { WinPath::mapDrive('C', m_temp.path()); }

    // The entries of the archive, sorted, ", " between.
    std::string entriesOf(const QString& archive)
    {
        ZipReader reader;
        reader.setInputFile(archive);
        EXPECT_TRUE(reader.readZip());
        QStringList entries;
        for (int i = 0; i < reader.entryCount(); ++i)
            entries.append(reader.entry(i));
        entries.sort();
        return entries.join(", ").toStdString();
    }

    QByteArray content(const QString& relative) const
    {
        QFile file(m_temp.nativePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    TempFolder m_temp;
};

TEST_F(ZipWriterTest, FolderTreeWithExclusionsRoundTrips)
{
    m_temp.createFile("ziptemp/Route/TILES/-1_e.raw", "terrain");
    m_temp.createFile("ziptemp/Route/TILES/-1.t", "tile");
    m_temp.createFile("ziptemp/Route/Lo_Tiles/deep/-2_E.RAW", "terrain");
    m_temp.createFile("ziptemp/Route/WORLD/w.w", QByteArray(100000, 'w'));
    m_temp.createFile("ziptemp/Route/route.bk", "backup");
    m_temp.createFile("ziptemp/.hidden", "hidden");
    m_temp.createFile("ziptemp/setup.zip", "installer");
    m_temp.createFile("outside/secret.txt", "secret");
    // Both links lead outside ziptemp; neither they nor what they reach may end up in the archive.
    QFile::link(m_temp.nativePath("outside"), m_temp.nativePath("ziptemp/Route/linked"));
    QFile::link(m_temp.nativePath("outside/secret.txt"), m_temp.nativePath("ziptemp/secret.txt"));
    // No read of these ends: a pipe would hold the write up for good.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(m_temp.nativePath("ziptemp/Route/TILES/pipe.t")).constData(), 0644), 0);
    ASSERT_TRUE(makeUnreadableFile(m_temp.nativePath("ziptemp/Route/socket.t")));

    ZipWriter writer;
    writer.setOutputFile("C:\\downloaded_routes\\Sorvn-route.tmp");
    writer.newZip();
    // The lowercase drive and "ZIPTEMP" find the "ziptemp" folder case-blind, and "*.*" takes
    // every file below it, hidden ones included.
    writer.addFiles("c:\\ZIPTEMP\\*.*");
    // This mask excludes "-1_e.raw" and "-2_E.RAW" alike, case-blind and in every folder below
    // ziptemp.
    writer.excludeFiles("C:\\ziptemp\\*_e.raw");
    writer.excludeFiles("C:\\ziptemp\\Route\\*.bk");
    writer.excludeFiles("C:\\ziptemp\\setup.zip");
    ASSERT_TRUE(writer.createZip());

    // Only three entries remain: the exclusions, links, pipe and socket are left out, and
    // Lo_Tiles, left with no files, gets no entry.
    EXPECT_EQ(entriesOf("C:\\downloaded_routes\\Sorvn-route.tmp"),
        ".hidden, Route\\TILES\\-1.t, Route\\WORLD\\w.w");
    // 100000 repeated bytes deflate to far less than 10000, so a larger archive would mean the
    // data was stored.
    EXPECT_LT(QFile(m_temp.nativePath("downloaded_routes/Sorvn-route.tmp")).size(), 10000) << "deflated";
    ZipReader reader;
    reader.setInputFile("C:\\downloaded_routes\\Sorvn-route.tmp");
    reader.setExtractFolder("C:\\back");
    reader.addFileSpec("*");
    EXPECT_EQ(reader.extract().written, 3);
    EXPECT_EQ(content("back/Route/TILES/-1.t"), "tile");
    EXPECT_EQ(content("back/Route/WORLD/w.w"), QByteArray(100000, 'w'));
}

TEST_F(ZipWriterTest, FilesNamedOneByOneKeepTheirFoldersBelowTheCommonParent)
{
    m_temp.createFile("Routes/MyRoute/TILES/-1.t", "t");
    m_temp.createFile("Routes/MyRoute/WORLD/w.w", "w");
    m_temp.createFile("Routes/MyRoute/MyRoute.trk", "trk");
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(m_temp.nativePath("Routes/MyRoute/TILES/pipe.t")).constData(), 0644), 0);
    struct Case {
        const char* label;
        QStringList files;
        std::string entries;
    };
    const Case cases[] = {
        { "a route",
            { "c:\\routes\\myroute\\tiles\\-1.t", "c:\\routes\\myroute\\world\\w.w",
                "c:\\routes\\myroute\\myroute.trk" },
            "myroute\\myroute.trk, myroute\\tiles\\-1.t, myroute\\world\\w.w" },
        { "one folder", { "C:\\Routes\\MyRoute\\TILES\\-1.t" }, "TILES\\-1.t" },
        { "missing file left out", { "C:\\Routes\\MyRoute\\TILES\\-1.t", "C:\\Routes\\MyRoute\\TILES\\-2.t" },
            "TILES\\-1.t" },
        { "named pipe left out", { "C:\\Routes\\MyRoute\\TILES\\-1.t", "C:\\Routes\\MyRoute\\TILES\\pipe.t" },
            "TILES\\-1.t" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ZipWriter writer;
        writer.setOutputFile("C:\\packed.tmp");
        writer.newZip();
        for (const QString& file : c.files)
            writer.addFiles(file);
        QStringList shown;
        // Each progress step records currentFile; empty names are dropped below, and every other
        // one must be a name exactly as passed to addFiles.
        writer.onProgress = [&](int) { shown.append(writer.currentFile()); };

        ASSERT_TRUE(writer.createZip());

        EXPECT_EQ(entriesOf("C:\\packed.tmp"), c.entries);
        EXPECT_EQ(writer.progress(), 100);
        shown.removeAll(QString());
        EXPECT_FALSE(shown.isEmpty());
        for (const QString& file : shown)
            EXPECT_TRUE(c.files.contains(file)) << file.toStdString();
    }
}

TEST_F(ZipWriterTest, ArchiveWithoutEntriesIsAnEmptyZip)
{
    m_temp.createFolder("empty");
    ZipWriter writer;
    writer.setOutputFile("C:\\terrain_cache\\route.tmp");
    writer.newZip();
    writer.addFiles("C:\\empty\\*.*");

    ASSERT_TRUE(writer.createZip());

    // An archive without entries is 22 bytes long, the size of an end record with no comment.
    EXPECT_EQ(QFile(m_temp.nativePath("terrain_cache/route.tmp")).size(), 22);
    EXPECT_EQ(entriesOf("C:\\terrain_cache\\route.tmp"), "");
}

TEST_F(ZipWriterTest, FileThatCannotBeReadFailsTheArchiveAndIsNamed)
{
    m_temp.createFile("Route/a.t", "a");
    m_temp.createFile("Route/b.t", "b");
    ZipWriter writer;
    writer.setOutputFile("C:\\out\\packed.tmp");
    writer.newZip();
    writer.addFiles("C:\\Route\\a.t");
    writer.addFiles("C:\\Route\\b.t");
    {
        const PermissionsBindRoot bound;
        ASSERT_TRUE(bound.holds());
        // Inside this scope b.t loses all permissions, so createZip cannot read it.
        ASSERT_TRUE(QFile::setPermissions(m_temp.nativePath("Route/b.t"), {}));

        EXPECT_FALSE(writer.createZip());
    }

    // The error names the file as it was given to addFiles, and the output folder stays empty, so
    // no part of an archive is left.
    EXPECT_EQ(writer.errorString(), "cannot read C:\\Route\\b.t");
    EXPECT_EQ(
        QDir(m_temp.nativePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

TEST_F(ZipWriterTest, CheckReadsEveryStoredFileBackToItsEnd)
{
    // Noise deflate cannot shrink, so that the middle of the archive is file data.
    QByteArray noise(200000, Qt::Uninitialized);
    QRandomGenerator random(7);
    // 200000 is a multiple of 4, so filling 50000 words covers every byte of the noise.
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    m_temp.createFile("Route/a.t", noise);
    m_temp.createFile("Route/b.t", "b");
    ZipWriter writer;
    writer.setOutputFile("C:\\packed.tmp");
    writer.newZip();
    writer.addFiles("C:\\Route\\*.*");
    ASSERT_TRUE(writer.createZip());
    // Both files count as stored; checkArchive must then read both back to their ends.
    EXPECT_EQ(writer.storedCount(), 2);
    EXPECT_TRUE(writer.checkArchive()) << writer.errorString().toStdString();

    QFile archive(m_temp.nativePath("packed.tmp"));
    ASSERT_TRUE(archive.open(QIODevice::ReadWrite));
    QByteArray bytes = archive.readAll();
    // Most of the archive is a.t's 200000 bytes of noise, so the byte flipped at its middle lies
    // in a.t's data.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
    ASSERT_TRUE(archive.seek(0) && archive.write(bytes) == bytes.size());
    archive.close();
    EXPECT_FALSE(writer.checkArchive());
    EXPECT_EQ(writer.errorString(), "the new archive's a.t is damaged");

    // A valid archive with only one entry replaces the output, so the check fails on the count
    // rather than on damage.
    ASSERT_TRUE(ZipBuilder().file("a.t", "a").writeTo(m_temp.nativePath("packed.tmp")));
    EXPECT_FALSE(writer.checkArchive());
    EXPECT_EQ(writer.errorString(), "the new archive holds 1 files instead of 2");
}

} // namespace
