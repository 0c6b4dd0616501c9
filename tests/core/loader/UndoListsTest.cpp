/*
 * Tests UndoLists in two ways: writing and reading its two list files as literal CRLF lines, and
 * undoing the last load with undoLastLoad for one slot. Each UndoCase first places its files. It
 * then writes the current and default lists with their placeholders expanded, runs the undo, and
 * checks the surviving bytes, the missing paths and the emptied lists. The cases share one fixture
 * inside a single loop, so files one case puts stay for the cases after it.
 */
#include "support/LoaderTest.h"

#include "core/loader/UndoLists.h"

#include <QMap>

namespace {

// Paths in a case are relative to the slot; "%R" stands for the simulator's
// Routes folder, and in list lines "%S" for the slot folder, "%U" for it in
// capitals.
struct UndoCase {
    const char* name;
    QMap<QString, QByteArray> before; // slot-relative path -> bytes
    // Lines of the current list: each listed file inside the slot is deleted.
    QStringList currentLines;
    // Lines of the default list: each backup whose file name starts with hv-bak- is renamed to the
    // name without that prefix, or deleted when that name already exists.
    QStringList defaultLines;
    QMap<QString, QByteArray> after; // what must be there afterwards
    QStringList gone; // what must be missing
};

class UndoListsTest : public LoaderTest {
protected:
    QString at(const QString& relative) const
    {
        // mid(2) keeps the separator, so "%R/USA1/x.t" becomes the Routes folder followed by
        // "/USA1/x.t".
        return relative.startsWith(QStringLiteral("%R"))
            ? simulator() + QStringLiteral("\\Routes") + relative.mid(2)
            : slot() + QLatin1Char('\\') + relative;
    }
    QStringList lines(QStringList lines) const
    {
        // "%S2" expands to a sibling folder whose name only starts with the slot's, and "%S\.."
        // climbs out of the slot; both must be skipped.
        for (QString& line : lines)
            line.replace(QStringLiteral("%U"), slot().toUpper())
                .replace(QStringLiteral("%S"), slot())
                .replace(QStringLiteral("%R"), simulator() + "\\Routes");
        return lines;
    }
};

TEST_F(UndoListsTest, ListsAreLiteralCrLfLines)
{
    // The trailing blank, the leading blank and the empty last line must all survive unchanged,
    // with no trimming or dropping.
    const QStringList written { QStringLiteral("C:\\a b\\c.t "), QStringLiteral(" lead"), QString() };
    ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(), written));
    // Every line ends in CRLF, the last one too, so the empty entry adds a bare "\r\n".
    EXPECT_EQ(
        programBytes("resources/Do_Not_Delete!/current.hvl"), QByteArray("C:\\a b\\c.t \r\n lead\r\n\r\n"));
    EXPECT_EQ(UndoLists::read(UndoLists::currentFile()), written);

    // An empty list writes a file of zero bytes, not a lone line break.
    ASSERT_TRUE(UndoLists::write(UndoLists::defaultFile(), {}));
    EXPECT_EQ(programBytes("resources/Do_Not_Delete!/default.hvl"), QByteArray());
    EXPECT_TRUE(UndoLists::read(UndoLists::defaultFile()).isEmpty());
}

TEST_F(UndoListsTest, UndoesTheLastLoadInsideTheSlotOnly)
{
    const UndoCase cases[] = {
        { "placed file deleted", { { "Tiles/A.t", "placed" } }, { "%S\\tiles\\a.t" }, {}, {},
            { "Tiles/A.t" } },
        { "slot named in other capitals", { { "Tiles/b.t", "placed" } }, { "%U\\TILES\\B.T" }, {}, {},
            { "Tiles/b.t" } },
        { "placed file replaced by its backup", { { "World/w.w", "placed" }, { "World/hv-bak-w.w", "old" } },
            { "%S\\world\\w.w" }, { "%S\\world\\hv-bak-w.w" }, { { "World/w.w", "old" } },
            { "World/hv-bak-w.w" } },
        { "restore path occupied drops the backup", { { "Td/f.s", "newer" }, { "Td/hv-bak-f.s", "old" } }, {},
            { "%S\\td\\hv-bak-f.s" }, { { "Td/f.s", "newer" } }, { "Td/hv-bak-f.s" } },
        { "backup listed twice", { { "Td/hv-bak-g.s", "old" } }, {},
            { "%S\\td\\hv-bak-g.s", "%S\\td\\hv-bak-g.s" }, { { "Td/g.s", "old" } }, { "Td/hv-bak-g.s" } },
        { "marker in a folder name kept", { { "hv-bak-dir/hv-bak-h.s", "old" } }, {},
            { "%S\\hv-bak-dir\\hv-bak-h.s" }, { { "hv-bak-dir/h.s", "old" } }, { "hv-bak-dir/hv-bak-h.s" } },
        { "marker only in the middle of the name", { { "Td/x-hv-bak-y.s", "kept" } }, {},
            { "%S\\td\\x-hv-bak-y.s" }, { { "Td/x-hv-bak-y.s", "kept" } }, { "Td/x-y.s" } },
        { "pattern-like line is a name",
            { { "Tiles/a.t", "keep" }, { "Tiles/*.t", "placed" }, { "Tiles/c.t", "keep" } },
            { "%S\\tiles\\*.t", "%S\\tiles\\?.t" }, { "%S\\tiles\\hv-bak-*.t" },
            { { "Tiles/a.t", "keep" }, { "Tiles/c.t", "keep" } }, { "Tiles/*.t" } },
        { "lines outside the slot skipped",
            { { "%R/USA1/x.t", "stock" }, { "%R/Sorvn-route2/y.t", "other" },
                { "%R/USA1/hv-bak-z.t", "stock" } },
            { "%R\\USA1\\x.t", "%S2\\y.t", "%S\\..\\USA1\\x.t", "%S" }, { "%S\\..\\USA1\\hv-bak-z.t" },
            { { "%R/USA1/x.t", "stock" }, { "%R/Sorvn-route2/y.t", "other" },
                { "%R/USA1/hv-bak-z.t", "stock" } },
            { "%R/USA1/z.t" } },
    };
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The files go in before the lists are written, so the undo finds the placed files and the
        // backups in place.
        for (auto it = c.before.cbegin(); it != c.before.cend(); ++it)
            put(at(it.key()), it.value());
        ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(), lines(c.currentLines)));
        ASSERT_TRUE(UndoLists::write(UndoLists::defaultFile(), lines(c.defaultLines)));

        const UndoLists::Undone undone = UndoLists::undoLastLoad(slot());
        // Every case expects a complete undo, with no failure text and no file left standing.
        EXPECT_EQ(undone.failure, QString());
        EXPECT_EQ(undone.stayed, 0);

        for (auto it = c.after.cbegin(); it != c.after.cend(); ++it)
            EXPECT_EQ(bytes(at(it.key())), it.value()) << it.key().toStdString();
        for (const QString& path : c.gone)
            EXPECT_FALSE(exists(at(path))) << path.toStdString();
        // Undone, both lists are empty: run again, nothing is undone twice.
        EXPECT_EQ(UndoLists::read(UndoLists::currentFile()), QStringList());
        EXPECT_EQ(UndoLists::read(UndoLists::defaultFile()), QStringList());
    }
}

} // namespace
