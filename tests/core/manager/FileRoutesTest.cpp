/*
 * Tests FileRoutes::run, the last phase of an import, which files each key in m_run.finalKeys.
 * Each key has a download in downloaded_routes and may have an extracted track file. Filing turns
 * them into .svz archives in routes, linked entries in routes.ini and scripts.ini, report lines
 * and bar captions, and the phase returns how many routes it filed. accepted() stages one route as
 * the earlier phases would leave it. RouteDisplayName::base, which derives a route's base name
 * from its track file, is also checked directly.
 */
#include "ImportPhaseTest.h"
#include "support/BarRecorder.h"

#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/manager/FileRoutes.h"
#include "core/manager/RouteDisplayName.h"
#include "core/manager/RouteReport.h"
#include "support/ZipBuilder.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Index = QStringLiteral("resources/Do_Not_Delete!/routes.ini");
const QString Scripts = QStringLiteral("resources/Do_Not_Delete!/scripts.ini");

// The index as the first activation of the main window creates it.
const QByteArray NewIndex
    = "[Current]\r\nLoaded=No Data!\r\nTemp=No Data!\r\nZIP=You'll have to add some routes!\r\n";

// Writes the FF FE byte-order mark, then each UTF-16 code unit low byte first: "Az" becomes FF FE
// 41 00 7A 00.
QByteArray utf16Le(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// A track file as the simulator's tools write them.
QString trackText(const QString& name)
{
    return QStringLiteral(
               "SIMISA@@@@@@@@@@JINX0r1t______\r\n\r\nTr_RouteFile (\r\n\tRouteID ( ALPINE )\r\n\tName ( \"")
        + name + QStringLiteral("\" )\r\n\tFileName ( ALPINE )\r\n\tDescription ( \"A line.\" )\r\n)\r\n");
}

// The track entry is fixed, but the tile entry carries the key, so archives of different keys
// differ and a filed .svz can be compared byte for byte with its download.
QByteArray routeZip(const QString& key)
{
    return ZipBuilder().file("Route/" + key + ".trk", "trk").file("Route/TILES/-1.t", key.toUtf8()).build();
}

class FileRoutesTest : public ImportPhaseTest {
protected:
    // Every test begins from NewIndex, which has no [Versions] section; the numbering cases
    // replace it with their own index.
    FileRoutesTest() { putIndex(NewIndex); }

    // A route the earlier phases accepted: its download, and its track file
    // (none when trk is empty) among its extracted info files.
    void accepted(const QString& key, const QByteArray& trk)
    {
        putDownload(key + ".zip", routeZip(key));
        // With an empty trk no track file is written, so the display name falls back to the key.
        if (!trk.isEmpty())
            putProgramFile("routes/route_info/" + key + "/" + key + ".trk", trk);
        // FileRoutes::run files these keys in order; the last one filed is what [Current] ends up
        // naming.
        m_run.finalKeys.append(key);
    }

    QString index(const QString& section, const QString& key) const
    {
        return ReadINI(section, key, "<none>", programFile(Index));
    }
};

TEST_F(FileRoutesTest, TwoNewRoutesOfOneName)
{
    // The first track file is UTF-16 and the second UTF-8, yet both yield "Alpine Line", so the
    // second route filed gets " (2)" and the count in [Versions] becomes 2.
    accepted("Alpine_v2", utf16Le(trackText("Alpine Line")));
    accepted("my.route.v2", trackText("Alpine Line").toUtf8());

    EXPECT_EQ(FileRoutes::run(m_run), 2);

    // Each route is linked both ways: [display name] Zip=key and [key] Name=display name. Temp and
    // ZIP in [Current] name the last route filed, while Loaded is left as it was.
    EXPECT_EQ(indexBytes().value_or(""),
        "[Current]\r\nLoaded=No Data!\r\nTemp=Alpine Line (2)\r\nZIP=my.route.v2\r\n"
        "[Versions]\r\nAlpine Line=2\r\n"
        "[Alpine Line]\r\nZip=Alpine_v2\r\n"
        "[Alpine_v2]\r\nName=Alpine Line\r\n"
        "[Alpine Line (2)]\r\nZip=my.route.v2\r\n"
        "[my.route.v2]\r\nName=Alpine Line (2)\r\n");
    // scripts.ini keeps the base name from the track file, without the number the index added.
    EXPECT_EQ(programBytes(Scripts).value_or(""),
        "[Alpine_v2]\r\nScript=Alpine Line\r\n[my.route.v2]\r\nScript=Alpine Line\r\n");
    EXPECT_EQ(reportBytes(),
        reportWith({ { "All installed", "ALL:Alpine_v2.svz" }, { "All installed", "ALL:my.route.v2.svz" },
            { "Added routes", "ADD:Alpine_v2.zip" }, { "Added routes", "ADD:my.route.v2.zip" } }));
    // Each download is copied into routes as key.svz with its bytes unchanged, and no .zip is left
    // in routes or in downloaded_routes.
    EXPECT_EQ(programBytes("routes/Alpine_v2.svz"), routeZip("Alpine_v2"));
    EXPECT_EQ(programBytes("routes/my.route.v2.svz"), routeZip("my.route.v2"));
    EXPECT_FALSE(QFileInfo::exists(programFile("routes/Alpine_v2.zip")));
    EXPECT_EQ(namesIn("downloaded_routes"), QStringList());
    EXPECT_EQ(m_sink.captions,
        QStringList(
            { "Creating compressed route files...", "Finishing Up!", "Finished adding 2 new routes." }));
    EXPECT_EQ(m_sink.colour, BarColor::Green);
}

TEST_F(FileRoutesTest, NumberingOfANameAlreadyInTheLibrary)
{
    // Each case seeds the index with name/key pairs and a [Versions] line, then files one route
    // and checks the name and count it gets. The cases show the count is raised by one and the
    // name takes the lowest free suffix. For example, with Alpine and Alpine (3) present and a
    // count of 3, the new route becomes Alpine (2) and the count becomes 4.
    struct Case {
        const char* label;
        QList<std::pair<QString, QString>> names; // display name -> key, in the index before
        QByteArray versions; // the [Versions] lines before
        QString base; // the new route's base name
        QString name; // the name it gets
        QString countKey;
        QString count;
        QString key = "New"; // a base name equal to the key comes from the key: no track file
    };
    const Case cases[] = {
        { "first of a name", {}, "", "Alpine", "Alpine", "Alpine", "1" },
        { "third of a name", { { "Alpine", "a" }, { "Alpine (2)", "b" } }, "Alpine=2\r\n", "Alpine",
            "Alpine (3)", "Alpine", "3" },
        { "number 2 free again", { { "Alpine", "a" }, { "Alpine (3)", "c" } }, "Alpine=3\r\n", "Alpine",
            "Alpine (2)", "Alpine", "4" },
        { "plain name free again", { { "Alpine (2)", "b" }, { "Alpine (3)", "c" } }, "Alpine=3\r\n", "Alpine",
            "Alpine", "Alpine", "4" },
        { "removed and added again", {}, "Alpine=1\r\n", "Alpine", "Alpine", "Alpine", "2" },
        { "count compared case-blind", { { "ALPINE", "a" } }, "alpine=1\r\n", "Alpine", "Alpine (2)",
            "alpine", "2" },
        { "count with text after it", { { "Alpine", "a" } }, "Alpine= 1 route\r\n", "Alpine", "Alpine (2)",
            "Alpine", "2" },
        { "every number up to the count taken",
            { { "Alpine", "a" }, { "Alpine (2)", "b" }, { "Alpine (3)", "c" } }, "Alpine=2\r\n", "Alpine",
            "Alpine (4)", "Alpine", "3" },
        { "first of a name that another route's number holds", { { "Alpine (2)", "b" } }, "Alpine=2\r\n",
            "Alpine (2)", "Alpine (2) (2)", "Alpine (2)", "1", "Alpine (2)" },
        { "name that is a route key", { { "Alpine", "a" } }, "Alpine=1\r\n", "a", "a", "a", "1" },
        // A key ends at its first "=", a line starting with "[" is a section.
        { "equals sign", { { "A=B", "a" } }, "A_B=1\r\n", "A=B", "A=B (2)", "A_B", "2" },
        { "bracket first", { { "Beta", "b" } }, "", "[Beta] Line", "[Beta] Line", "_Beta] Line", "1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The whole index is rebuilt for each case, so names from an earlier case are never
        // counted.
        QByteArray before = NewIndex + "[Versions]\r\n" + c.versions;
        for (const auto& [name, key] : c.names)
            before += "[" + name.toUtf8() + "]\r\nZip=" + key.toUtf8() + "\r\n[" + key.toUtf8()
                + "]\r\nName=" + name.toUtf8() + "\r\n";
        putIndex(before);
        // accepted() appends, so the previous case's key is cleared first.
        m_run.finalKeys.clear();
        // When the base equals the key, no track file is written and the key itself becomes the
        // base. This is how the case with key "Alpine (2)" gets the name "Alpine (2) (2)".
        accepted(c.key, c.base == c.key ? QByteArray() : trackText(c.base).toUtf8());

        FileRoutes::run(m_run);

        EXPECT_EQ(index(c.key, "Name"), c.name);
        EXPECT_EQ(index(c.name, "Zip"), c.key);
        EXPECT_EQ(index("Versions", c.countKey), c.count);
        EXPECT_EQ(index("Current", "Zip"), c.key);
        EXPECT_EQ(index("Current", "Temp"), c.name);
        // The routes already in the index must keep both halves of their link after the new route
        // is numbered.
        for (const auto& [name, key] : c.names) {
            EXPECT_EQ(index(name, "Zip"), key);
            EXPECT_EQ(index(key, "Name"), name);
        }
    }
}

TEST_F(FileRoutesTest, DisplayNameComesFromTheTrackFile)
{
    // Each case writes a track file, or none, and reads the base name back. Where no name can be
    // read, as with no Description after Name or no closing bracket, the key "Key" is returned
    // instead. The "end of a longer word" case shows that the "Name" inside "FileName" is matched.
    struct Case {
        const char* label;
        QByteArray trk; // none when empty
        QString name;
    };
    const Case cases[] = {
        { "UTF-16 with mark", utf16Le(trackText("Z\u00fcrich Line")), "Z\u00fcrich Line" },
        { "UTF-8", trackText("Z\u00fcrich Line").toUtf8(), "Z\u00fcrich Line" },
        { "8-bit", "Name ( Z\xFCrich )\r\nDescription ( x )", "Z\u00fcrich" },
        { "no track file", "", "Key" },
        { "lower case", "name ( Lowland )\ndescription ( x )", "Lowland" },
        { "text around ignored", "(Junk) Name ( Inner )( more ) Description ( \"Other\" )", "Inner" },
        { "end of a longer word", "FileName ( alp )\nName ( Real )\nDescription", "alp" },
        { "quotes inside", "Name ( \"Big \"Red\" Line\" )Description", "Big Red Line" },
        { "tab stays", "Name (\t\"Alpine\" )Description", "\tAlpine" },
        { "single quotes around", "Name (\t'Alpine'\t)Description", "Alpine" },
        { "empty brackets", "Name ( )Description", "" },
        { "no bracket", "Name Alpine) Description", "Name Alpine" },
        { "no description", "Name ( Alpine )", "Key" },
        { "description first", "Description ( x ) Name ( Alpine )", "Key" },
        { "no closing bracket", "Name ( Alpine Description ( x", "Key" },
        { "line breaks", "Name (\r\n\"Alpine\r\n\r\nLine\"\r\n)\r\nDescription", "Alpine Line" },
        { "NUL", QByteArray("Name ( Alp\0ine )Description", 27), "Alpine" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The folder is emptied and remade for each case, so the previous case's route.trk cannot
        // be read.
        QDir(programFile("routes/route_info/Key")).removeRecursively();
        QDir().mkpath(programFile("routes/route_info/Key"));
        if (!c.trk.isEmpty())
            putProgramFile("routes/route_info/Key/route.trk", c.trk);

        // The track file is named route.trk rather than after the key, and it is still found.
        EXPECT_EQ(RouteDisplayName::base(programFile("routes/route_info/Key"), "Key"), c.name);
    }
}

// Alpine is already in the index, so filing it again must leave routes.ini byte-identical: no new
// number, no change to the count, and [Current] still on Beta. Only its scripts.ini entry takes
// the new name from the track file.
TEST_F(FileRoutesTest, RouteFiledAgainKeepsItsIndexEntries)
{
    const QByteArray index = "[Current]\r\nLoaded=Beta\r\nTemp=Beta Line\r\nZIP=Beta\r\n"
                             "[Versions]\r\nAlpine Line=1\r\n[Alpine Line]\r\nZip=Alpine\r\n"
                             "[Alpine]\r\nName=Alpine Line\r\n";
    putIndex(index);
    putProgramFile(Scripts, "[Alpine]\r\nScript=Alpine Line\r\n");
    putProgramFile("routes/Alpine.svz", "older archive");
    putProgramFile("routes/terrain_cache/Alpine.svc", "older cache");
    putProgramFile("routes/terrain_cache/Beta.svc", "cache");
    accepted("Alpine", trackText("Alpine Line, renamed").toUtf8());

    EXPECT_EQ(FileRoutes::run(m_run), 1);

    EXPECT_EQ(indexBytes(), index);
    EXPECT_EQ(programBytes(Scripts).value_or(""), "[Alpine]\r\nScript=Alpine Line, renamed\r\n");
    // A route filed again is listed under All installed only, not under Added routes.
    EXPECT_EQ(reportBytes(), reportWith({ { "All installed", "ALL:Alpine.svz" } }));
    EXPECT_EQ(programBytes("routes/Alpine.svz"), routeZip("Alpine"));
    // The older Alpine.svz is replaced, and only Alpine's terrain cache is removed; Beta's cache
    // stays.
    EXPECT_EQ(namesIn("routes/terrain_cache"), QStringList { "Beta.svc" });
    EXPECT_EQ(m_sink.caption(), "Finished adding 1 new route.");
    EXPECT_EQ(m_sink.colour, BarColor::Green);
}

// An archive that cannot be filed leaves its download for the next run and
// takes its index entries back out; the other routes are filed.
TEST_F(FileRoutesTest, ArchiveThatCannotBeFiledStaysADownload)
{
    // A file inside a folder named Alpine.svz stops the Alpine archive from being written at that
    // path.
    putProgramFile("routes/Alpine.svz/in the way", "x");
    accepted("Alpine", trackText("Alpine Line").toUtf8());
    accepted("Beta", trackText("Beta Line").toUtf8());

    // The result counts only the routes filed: one of the two accepted.
    EXPECT_EQ(FileRoutes::run(m_run), 1);

    EXPECT_TRUE(QFileInfo(programFile("routes/Alpine.svz/in the way")).isFile());
    EXPECT_EQ(namesIn("downloaded_routes"), QStringList { "Alpine.zip" });
    EXPECT_EQ(namesIn("routes").filter(".zip"), QStringList {});
    EXPECT_EQ(index("Alpine", "Name"), "<none>");
    EXPECT_EQ(index("Alpine Line", "Zip"), "<none>");
    EXPECT_EQ(index("Beta", "Name"), "Beta Line");
    EXPECT_EQ(index("Current", "Zip"), "Beta");
    EXPECT_EQ(programBytes(Scripts).value_or(""), "[Beta]\r\nScript=Beta Line\r\n");
    EXPECT_EQ(programBytes("routes/Beta.svz"), routeZip("Beta"));
    EXPECT_EQ(reportBytes(),
        reportWith({ { "All installed", "ALL:Beta.svz" }, { "Added routes", "ADD:Beta.zip" } }));
    // heldBack and failure carry the refused key and its message back to the caller.
    EXPECT_EQ(m_run.heldBack, QStringList { "Alpine" });
    EXPECT_EQ(m_run.failure, "Could not file Alpine.zip.");
    EXPECT_NE(m_sink.colour, BarColor::Green);
}

TEST_F(FileRoutesTest, NothingToFile)
{
    // With no index file at all and no keys to file, neither routes.ini nor scripts.ini is
    // created.
    QFile::remove(programFile(Index));
    // The bar starts red to show that a run which files nothing leaves its colour as it was.
    m_sink.colour = BarColor::Red;

    EXPECT_EQ(FileRoutes::run(m_run), 0);

    EXPECT_EQ(m_sink.captions,
        QStringList({ "Creating compressed route files...", "No new routes found.", "Finishing Up!",
            "No new routes added." }));
    EXPECT_EQ(m_sink.colour, BarColor::Red);
    EXPECT_FALSE(indexBytes());
    EXPECT_FALSE(programBytes(Scripts));
    // Even with nothing filed, the report still holds its five empty sections.
    EXPECT_EQ(reportBytes(), reportWith({}));
}

} // namespace
