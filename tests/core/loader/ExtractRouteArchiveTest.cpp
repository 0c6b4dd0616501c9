/*
 * Tests ExtractRouteArchive. Some tests check its plain rules: the size warning by entry count,
 * the root prefix, and which entries are listed. Fixture tests put an archive in the library as
 * "newroute", pass it through checkArchive and listForLoad, then extract it with extractListed.
 * They check the placed files, the undo lists current.hvl and default.hvl, failure counts and the
 * bar, then run UndoLists::undoLastLoad to check the slot comes back.
 */
#include "support/LoaderTest.h"

#include "core/app/Layout.h"
#include "core/loader/ExtractRouteArchive.h"
#include "core/loader/UndoLists.h"

#include "support/ZipBuilder.h"

namespace {

const QString Large = QStringLiteral(
    "Due to the large size of this particular route file, it may take a bit longer to load than others.");
const QString Huge = QStringLiteral(
    "Due to the huge size of this particular route file, it will take a lot longer to load than others.");
const QString Massive = QStringLiteral(
    "Due to the massive size of this particular route file, it's going to take a LONG time to load.");

TEST(ExtractRouteArchiveRules, SizeWarningByEntryCount)
{
    const struct {
        int entries;
        QString text;
    } cases[] = { { 0, {} }, { 800, {} }, { 801, Large }, { 1700, Large }, { 1701, Huge }, { 1998, Huge },
        { 1999, Massive }, { 20000, Massive } };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractRouteArchive::sizeWarning(c.entries), c.text) << c.entries;
}

TEST(ExtractRouteArchiveRules, RootPrefixFromTilesElseWorld)
{
    const struct {
        const char* name;
        QStringList entries;
        QString prefix;
    } cases[] = {
        { "tiles at the top", { "readme.txt", "tiles\\a.t", "world\\w.w" }, "" },
        { "enclosing folder", { "myroute\\", "myroute\\tiles\\a.t" }, "myroute\\" },
        { "two folders deep", { "a\\b\\world\\w.w", "a\\b\\tiles\\x.t" }, "a\\b\\" },
        { "nested tiles anywhere wins over top tiles", { "tiles\\a.t", "extra\\tiles\\b.t" }, "extra\\" },
        { "first nested match in archive order", { "one\\tiles\\a.t", "two\\tiles\\b.t" }, "one\\" },
        { "lo_tiles is no tiles folder", { "r\\lo_tiles\\a.t", "r\\world\\w.w" }, "r\\" },
        { "top tiles over nested world", { "r\\world\\w.w", "tiles\\a.t" }, "" },
        { "world only, nested", { "r\\world\\w.w", "r\\td\\x.td" }, "r\\" },
        { "world only, at the top", { "world\\w.w" }, "" },
        { "neither", { "r\\shapes\\s.s", "readme.txt" }, "" },
        { "first occurrence of the folder", { "r\\tiles\\tiles\\a.t" }, "r\\" },
        { "any letter case, the prefix lowered", { "MyRoute\\", "MyRoute\\TILES\\a.t" }, "myroute\\" },
        { "top folder in any case", { "r\\World\\w.w", "Tiles\\a.t" }, "" },
        { "a name not in ASCII", { QString::fromUtf8("\u00DCber\\Tiles\\a.t") },
            QString::fromUtf8("\u00FCber\\") },
        // Lowered, long s stays itself: no tiles folder, though it folds to s.
        { "long s is no s", { QString::fromUtf8("r\\TILE\u017F\\a.t"), "q\\World\\w.w" }, "q\\" },
    };
    // Each case's name is streamed with a failure.
    for (const auto& c : cases)
        EXPECT_EQ(ExtractRouteArchive::rootPrefix(c.entries), c.prefix) << c.name;
}

TEST(ExtractRouteArchiveRules, ListsOnlyFilesToPlaceInsideTheSlot)
{
    const QString slot = QStringLiteral("C:\\Sim\\Routes\\Sorvn-route");
    const QStringList entries { "MyRoute\\", "MyRoute\\Tiles\\A.t", "MyRoute\\Tiles\\a_e.raw",
        "MyRoute\\Tiles\\B_N.RAW", "MyRoute\\World\\", "MyRoute\\World\\w.w", "MyRoute\\old.bk",
        "MyRoute\\Consists\\c.con", "MyRoute\\Tiles\\x_e.raw.t", "Readme.txt", "other\\myroute\\z.w",
        "MyRoute\\..\\..\\evil.txt", "MyRoute\\odd*name.s" };
    // Entries under the root lose the lowered prefix, and entries outside it keep their whole
    // lowered path, like other\myroute\z.w. Folder entries, the .raw files, old.bk and c.con are
    // left out, while x_e.raw.t stays. Only two entries count as refused.
    const RouteArchiveListing listing = ExtractRouteArchive::listEntries(entries, slot);

    EXPECT_EQ(listing.rootPrefix, QStringLiteral("myroute\\"));
    EXPECT_EQ(listing.storedPaths,
        (QStringList { "myroute\\tiles\\a.t", "myroute\\world\\w.w", "myroute\\tiles\\x_e.raw.t",
            "readme.txt", "other\\myroute\\z.w" }));
    EXPECT_EQ(listing.relativePaths,
        (QStringList {
            "tiles\\a.t", "world\\w.w", "tiles\\x_e.raw.t", "readme.txt", "other\\myroute\\z.w" }));
    EXPECT_EQ(listing.refused, 2);
}

class ExtractRouteArchiveTest : public LoaderTest {
protected:
    // The library path of "newroute", or an empty string when there is none.
    QString archive() const { return Library::archive(QStringLiteral("newroute")).value_or(QString()); }
    QString in(const QString& relative) const { return slot() + QLatin1Char('\\') + relative; }
    QByteArray listBytes(const char* name) const
    {
        // The "missing" default keeps an absent list apart from an empty one.
        return programBytes(QStringLiteral("resources/Do_Not_Delete!/") + QLatin1String(name))
            .value_or("missing");
    }

    RouteArchiveListing listed()
    {
        return ExtractRouteArchive::listForLoad(ExtractRouteArchive::checkArchive(archive()), slot(), m_sink);
    }

    BarRecorder m_sink;
};

TEST_F(ExtractRouteArchiveTest, PlacesTheRouteBelowItsRootBehindBackupsAndUndoesCleanly)
{
    putArchive(QStringLiteral("newroute"),
        ZipBuilder()
            .folder("MyRoute")
            .file("MyRoute/Tiles/a.t", "first")
            .file("MyRoute/Tiles/a_e.raw", "terrain")
            .file("MyRoute/World/w.w", "world")
            .file("MyRoute/World/k.w", "k")
            .file("Readme.txt", "readme")
            .file("tiles/a.t", "second")
            .build());
    // Stock files under the slot, in other capitals than the archive. World\hv-bak-k.w already
    // exists.
    put(in("Tiles\\A.t"), "stock a");
    put(in("World\\k.w"), "stock k now");
    put(in("World\\hv-bak-k.w"), "stock k before");

    const RouteArchiveListing listing = listed();
    const RouteArchiveExtraction done
        = ExtractRouteArchive::extractListed(archive(), slot(), listing, m_sink);

    EXPECT_EQ(m_sink.captions, (QStringList { "Initializing parameters...", "Transferring route data..." }));
    EXPECT_EQ(done.failed, 0);
    const QByteArray s = slot().toLatin1();
    // Every placed file is listed lowered, in archive order, and tiles\a.t twice because two
    // entries place it.
    EXPECT_EQ(listBytes("current.hvl"),
        s + "\\tiles\\a.t\r\n" + s + "\\world\\w.w\r\n" + s + "\\world\\k.w\r\n" + s + "\\readme.txt\r\n" + s
            + "\\tiles\\a.t\r\n");
    // The backup keeps the stock file's own capitals, so the undo gives its name back.
    EXPECT_EQ(listBytes("default.hvl"), s + "\\tiles\\hv-bak-A.t\r\n" + s + "\\world\\hv-bak-k.w\r\n");
    // The same file placed twice: the later entry wins, the stock file is the backup.
    EXPECT_EQ(bytes(in("tiles\\a.t")), QByteArray("second"));
    EXPECT_EQ(bytes(in("tiles\\hv-bak-a.t")), QByteArray("stock a"));
    EXPECT_EQ(bytes(in("world\\k.w")), QByteArray("k"));
    // An existing backup is kept: k.w's stock bytes from before stay in hv-bak-k.w.
    EXPECT_EQ(bytes(in("world\\hv-bak-k.w")), QByteArray("stock k before"));
    EXPECT_EQ(bytes(in("readme.txt")), QByteArray("readme"));
    // The .raw entry is not placed, and the root folder MyRoute is not made in the slot.
    EXPECT_FALSE(exists(in("tiles\\a_e.raw")));
    EXPECT_FALSE(exists(in("myroute")));
    ASSERT_FALSE(m_sink.values.isEmpty());
    EXPECT_EQ(m_sink.values.last(), 100);

    const UndoLists::Undone undone = UndoLists::undoLastLoad(slot());
    EXPECT_EQ(undone.failure, QString());
    EXPECT_EQ(undone.stayed, 0);
    // After the undo only the stock names are left, in their own capitals, with the bytes they had
    // before the load.
    EXPECT_EQ(names(in("Tiles")), QStringList { "A.t" });
    EXPECT_EQ(bytes(in("Tiles\\a.t")), QByteArray("stock a"));
    EXPECT_EQ(names(in("World")), QStringList { "k.w" });
    EXPECT_EQ(bytes(in("World\\k.w")), QByteArray("stock k before"));
    EXPECT_FALSE(exists(in("readme.txt")));
}

TEST_F(ExtractRouteArchiveTest, HostileEntriesAreRefusedAndCounted)
{
    // rawFile keeps these names exactly as given: one climbing out, one absolute, one with a
    // drive.
    putArchive(QStringLiteral("newroute"),
        ZipBuilder()
            .file("Route/Tiles/a.t", "a")
            .rawFile("Route/../../evil.txt", "evil")
            .rawFile("/abs.txt", "evil")
            .rawFile("C:/drive.txt", "evil")
            .build());

    const RouteArchiveListing listing = listed();
    const RouteArchiveExtraction done
        = ExtractRouteArchive::extractListed(archive(), slot(), listing, m_sink);

    // The three hostile entries count as failed. Only tiles\a.t is placed and listed, and nothing
    // lands outside the slot.
    EXPECT_EQ(done.failed, 3);
    EXPECT_EQ(listBytes("current.hvl"), slot().toLatin1() + "\\tiles\\a.t\r\n");
    EXPECT_EQ(bytes(in("tiles\\a.t")), QByteArray("a"));
    EXPECT_FALSE(exists(simulator() + QStringLiteral("\\evil.txt")));
    EXPECT_FALSE(exists(simulator() + QStringLiteral("\\Routes\\evil.txt")));
}

TEST_F(ExtractRouteArchiveTest, DamagedEntryIsCountedAndItsBackupListed)
{
    // The entry is stored uncompressed so that flipping one of its bytes damages it.
    const QByteArray zip
        = ZipBuilder().storedFile("tiles/a.t", "damaged bytes").file("tiles/b.t", "b").build();
    putArchive(QStringLiteral("newroute"), ZipBuilder::withFlippedByte(zip, "damaged bytes"));
    put(in("Tiles\\a.t"), "stock a");

    const RouteArchiveListing listing = listed();
    const RouteArchiveExtraction done
        = ExtractRouteArchive::extractListed(archive(), slot(), listing, m_sink);

    EXPECT_EQ(done.failed, 1);
    // The backup stays listed although the damaged file is not placed, so an undo can still
    // restore a.t.
    EXPECT_EQ(done.backups, QStringList { slot() + QStringLiteral("\\tiles\\hv-bak-a.t") });
    EXPECT_FALSE(exists(in("tiles\\a.t")));
    EXPECT_EQ(bytes(in("tiles\\b.t")), QByteArray("b"));
}

TEST_F(ExtractRouteArchiveTest, SlotFilesStayWhenTheirBackupsCannotBeListed)
{
    putArchive(
        QStringLiteral("newroute"), ZipBuilder().file("tiles/a.t", "new a").file("tiles/b.t", "b").build());
    put(in("Tiles\\a.t"), "stock a");
    // A folder where the backup list goes: it cannot be written.
    put(programFile(QStringLiteral("resources/Do_Not_Delete!/default.hvl/in the way")), "x");

    const RouteArchiveListing listing = listed();
    const RouteArchiveExtraction done
        = ExtractRouteArchive::extractListed(archive(), slot(), listing, m_sink);

    // When the backup list cannot be written, a.t keeps its stock bytes and the failure counts
    // once.
    EXPECT_EQ(done.failed, 1);
    EXPECT_EQ(names(in("Tiles")), (QStringList { "a.t", "b.t" }));
    EXPECT_EQ(bytes(in("Tiles\\a.t")), QByteArray("stock a"));
}

TEST_F(ExtractRouteArchiveTest, ArchiveThatCannotBeReadTouchesNothing)
{
    const struct {
        const char* name;
        std::optional<QByteArray> archive;
        const char* reason;
    } cases[] = {
        { "missing", std::nullopt, "The route archive is missing: " },
        { "no zip", QByteArray("not a zip at all"), "The route archive cannot be read: " },
    };
    put(in("Tiles\\a.t"), "stock a");
    // A current list set up beforehand shows that a failed check leaves the undo list untouched.
    ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(), { in("tiles\\x.t") }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case puts no archive at all.
        if (c.archive)
            putArchive(QStringLiteral("newroute"), *c.archive);

        const RouteArchiveCheck check = ExtractRouteArchive::checkArchive(archive());
        EXPECT_FALSE(check.readable);
        // Each failure message is the reason followed by the archive's path in a single form.
        EXPECT_EQ(check.failure, QLatin1String(c.reason) + programFile(QStringLiteral("routes/newroute.svz")))
            << "the path in one form";

        EXPECT_EQ(listBytes("current.hvl"), in("tiles\\x.t").toLatin1() + "\r\n");
        EXPECT_EQ(names(in("Tiles")), QStringList { "a.t" });
    }
}

} // namespace
