#include "ImportPhaseTest.h"

#include "core/app/Layout.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/loader/CleanPass.h"
#include "core/loader/LoadPass.h"
#include "core/manager/AddRoutesPrePass.h"
#include "core/manager/ImportPass.h"
#include "core/manager/PackRoute.h"
#include "core/manager/PackRouteChoice.h"
#include "support/FolderFiles.h"
#include "support/LoadRecord.h"
#include "support/PermissionsBindRoot.h"
#include "support/UnreadableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Files = QMap<QString, QByteArray>;

// The files as a zip of the route stores them: below the route folder's name.
Files below(const QString& folder, const Files& files)
{
    Files stored;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        stored.insert(folder + u'\\' + it.key(), it.value());
    return stored;
}

// Keys in lower case: the load slot's folders keep their own letter case.
Files caseBlind(const Files& files)
{
    Files folded;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        folded.insert(it.key().toLower(), it.value());
    return folded;
}

// A route installed by hand, as users leave them: folders in any letter
// case, the simulator's generated terrain, backups, installers, archives,
// the maker's files and an installer's uninstall data beside the route's own.
const Files RouteOwnFiles {
    { "Alpine.trk",
        "Tr_RouteFile (\r\n\tName ( \"Alpine Pass\" )\r\n\tDescription ( \"By hand\" )\r\n)\r\n" },
    { "TILES\\-1.t", "tile" },
    { "World\\w-1.w", "world" },
    { "World\\Deep\\Nested.S", "shape" },
    { "n.raw", "no terrain: it lacks the underscore" },
    { "backup.bak", "not a .bk" },
    { "readme.olvt-", "the maker's prefix, at the wrong end" },
};

const Files RouteSkippedFiles {
    { "TILES\\-1_N.RAW", "generated" },
    { "Tiles2\\t1_e.raw", "generated" },
    { "SETUP.EXE", "installer" },
    { "Extras.zip", "archive" },
    { "World\\w-1.w.bk", "backup" },
    { "Olvt-Readme.txt", "maker's" },
    { "unins000.dat", "uninstall data" },
};

// "Café.w" as an old zip made on Windows stores it: cp1252, not valid UTF-8.
const QByteArray RawName = "Caf\xE9.w";

class PackRouteTest : public ImportPhaseTest {
protected:
    PackRouteTest()
    {
        putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        ProgramState::current().TrainSimPath = m_simulator.path();
    }
    // The temporary folder's own removal cannot reach a name that is not UTF-8.
    ~PackRouteTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(routeOnDisk()).toStdString(), ignored);
    }

    QString routes() const { return m_simulator.path() + QStringLiteral("\\Routes"); }
    QString routeOnDisk(const QString& relative = {}) const
    {
        return m_simulator.nativePath(QStringLiteral("ROUTES/Alpine Pass/") + relative);
    }

    static void putFile(const QString& native, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(native).path());
        QFile file(native);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << native.toStdString();
    }

    void putRoute(const Files& files) const
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            putFile(routeOnDisk(QString(it.key()).replace(u'\\', u'/')), it.value());
    }

    // The hand-installed route, with an empty folder, a link out of it, and
    // a named pipe and a socket named like route files, which no read ends.
    void putHandInstalledRoute() const
    {
        putRoute(RouteOwnFiles);
        putRoute(RouteSkippedFiles);
        QDir().mkpath(routeOnDisk(QStringLiteral("Empty")));
        ASSERT_EQ(
            ::mkfifo(QFile::encodeName(routeOnDisk(QStringLiteral("World/pipe.w"))).constData(), 0644), 0);
        ASSERT_TRUE(makeUnreadableFile(routeOnDisk(QStringLiteral("TILES/socket.t"))));
        putRawPathFile("World/" + RawName, "unzipped from an old zip");
        m_temp.createFile(QStringLiteral("outside/secret.txt"), "not the route's");
        QFile::link(m_temp.nativePath(QStringLiteral("outside")), routeOnDisk(QStringLiteral("Linked")));
        QFile::link(m_temp.nativePath(QStringLiteral("outside/secret.txt")),
            routeOnDisk(QStringLiteral("secret.txt")));
    }

    // A file below the route folder by the bytes of its path, "/" between
    // folders, as a route unzipped on Linux from an old zip holds it.
    void putRawPathFile(const QByteArray& relative, const QByteArray& bytes) const
    {
        QByteArray path = QFile::encodeName(routeOnDisk());
        const QList<QByteArray> names = relative.split('/');
        for (qsizetype i = 0; i < names.size(); ++i) {
            path += (path.endsWith('/') ? "" : "/") + names[i];
            if (i + 1 < names.size())
                ::mkdir(path.constData(), 0755);
        }
        FILE* handle = std::fopen(path.constData(), "wb");
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), handle), size_t(bytes.size()));
        std::fclose(handle);
    }

    // A link below the route folder to a native path, or to a path relative
    // to the link's own folder.
    void putLink(const QString& target, const QString& relative) const
    {
        const QString link = routeOnDisk(relative);
        QDir().mkpath(QFileInfo(link).path());
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0)
            << link.toStdString();
    }

    PackRoute::Result pack(const QString& name = QStringLiteral("Alpine Pass"))
    {
        return PackRoute::run({ routes(), name }, m_sink);
    }

    Files packedZip() const
    {
        return contentsOf(QStringLiteral("downloaded_routes/SVPacked-alpine pass.zip"));
    }

    QByteArray trace() const
    {
        return programBytes(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/packedup.log"))
            .value_or(QByteArray());
    }

    QString librarySaves() const { return programFile(QStringLiteral("routes/Saves/SVPacked-alpine pass")); }
};

TEST_F(PackRouteTest, ChoiceTableRefusesEverythingButACustomRouteFolder)
{
    for (const char* folder :
        { "ROUTES/My Route", "ROUTES/Europe1 Extended", "ROUTES/USA1/TILES", "Routesold", "elsewhere" })
        QDir().mkpath(m_simulator.nativePath(QString::fromLatin1(folder)));
    QDir().mkpath(m_temp.nativePath(QStringLiteral("elsewhere")));
    // The simulator reached through a link, as through Wine's drive link.
    QFile::link(m_simulator.nativePath(), m_temp.nativePath(QStringLiteral("linked-simulator")));
    // A route folder that is itself a link to a folder elsewhere.
    QFile::link(
        m_temp.nativePath(QStringLiteral("elsewhere")), m_simulator.nativePath("ROUTES/Linked Route"));

    const QString notARoute = QStringLiteral("That is not a route!");
    const QString notFull = QStringLiteral("Not a full route!  Pick the actual route folder.");
    struct Row {
        const char* label;
        QString choice;
        PackRouteChoice::Verdict verdict;
        QString text;
        QString title;
        QString routeName;
    };
    using enum PackRouteChoice::Verdict;
    const QString simulator = m_simulator.nativePath();
    const Row rows[] = {
        { "cancel", {}, Cancelled, {}, {}, {} },
        { "the routes folder", simulator + "/ROUTES", Refused, "You can not pack the whole routes folder!",
            "Not a route...", {} },
        { "the routes folder, with a slash", simulator + "/ROUTES/", Refused,
            "You can not pack the whole routes folder!", "Not a route...", {} },
        { "a stock route as on disk", simulator + "/ROUTES/USA1", Refused,
            "USA1 is not a custom route and can not be packed.", "Not a custom route...", {} },
        { "a stock route in other capitals", simulator + "/routes/usa1", Refused,
            "USA1 is not a custom route and can not be packed.", "Not a custom route...", {} },
        { "a stock route as a Windows path", m_simulator.path() + "\\ROUTES\\EUROPE1", Refused,
            "EUROPE1 is not a custom route and can not be packed.", "Not a custom route...", {} },
        { "the tutorial route", simulator + "/ROUTES/Tutorial Route", Refused,
            "TUTORIAL ROUTE is not a custom route and can not be packed.", "Not a custom route...", {} },
        { "the template", simulator + "/ROUTES/TEMPLATE", Refused,
            "TEMPLATE is not a custom route and can not be packed.", "Not a custom route...", {} },
        { "the load slot", simulator + "/ROUTES/SORVN-ROUTE", Refused,
            "This route is used internally by Sorvane and can not be packed.", "Not a standard route...",
            {} },
        { "a folder inside a stock route", simulator + "/ROUTES/USA1/TILES", Refused, notFull, {}, {} },
        { "a folder inside a route", simulator + "/ROUTES/My Route/Tiles", Refused, notFull, {}, {} },
        { "a sibling of the routes folder", simulator + "/Routesold", Refused, notARoute, {}, {} },
        { "the simulator folder", simulator, Refused, notARoute, {}, {} },
        { "outside the simulator", m_temp.nativePath(QStringLiteral("elsewhere")), Refused, notARoute, {},
            {} },
        { "a custom route", simulator + "/ROUTES/My Route", Accepted, {}, {}, "My Route" },
        { "a custom route named like a stock one", simulator + "/ROUTES/Europe1 Extended", Accepted, {}, {},
            "Europe1 Extended" },
        { "a custom route in other capitals", simulator + "/routes/my route", Accepted, {}, {}, "My Route" },
        { "a route folder that is a link", simulator + "/ROUTES/Linked Route", Refused,
            "Linked Route is a link to another folder and can not be packed.", "Not a custom route...", {} },
        { "a route folder that is a link, in other capitals", simulator + "/routes/linked route", Refused,
            "Linked Route is a link to another folder and can not be packed.", "Not a custom route...", {} },
        { "a custom route through a link",
            m_temp.nativePath(QStringLiteral("linked-simulator/ROUTES/My Route")), Accepted, {}, {},
            "My Route" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const PackRouteChoice::Judgement judgement = PackRouteChoice::judge(routes(), row.choice);
        EXPECT_EQ(judgement.verdict, row.verdict);
        EXPECT_EQ(judgement.text, row.text);
        EXPECT_EQ(judgement.title, row.title);
        EXPECT_EQ(judgement.informationIcon, !row.title.isEmpty());
        EXPECT_EQ(judgement.routeName, row.routeName);
    }
}

TEST_F(PackRouteTest, ZipHoldsTheRouteTreeWithoutTheSkippedFilesAndTheTraceNamesEachFile)
{
    putHandInstalledRoute();

    const PackRoute::Result result = pack();

    ASSERT_TRUE(result.packed) << result.reason.toStdString();
    Files packed = RouteOwnFiles;
    packed.insert(QStringLiteral("World\\Caf\u00e9.w"), "unzipped from an old zip");
    // The links as the simulator reads them: what they lead to, where they are.
    packed.insert(QStringLiteral("secret.txt"), "not the route's");
    packed.insert(QStringLiteral("Linked\\secret.txt"), "not the route's");
    EXPECT_EQ(packedZip(), below(QStringLiteral("Alpine Pass"), packed));
    EXPECT_FALSE(
        QFileInfo::exists(programFile(QStringLiteral("downloaded_routes/SVPacked-alpine pass.tmp"))));
    EXPECT_TRUE(QFileInfo(librarySaves()).isDir());
    EXPECT_EQ(m_sink.colour, BarColor::Green);
    EXPECT_EQ(m_sink.caption(), "Finished Packing!");

    // Every file the zip got, in the order of the walk, in lower case, in
    // code page 1252 as Windows writes a log.
    const QString folder = (routes() + QStringLiteral("\\Alpine Pass\\")).toLower();
    QByteArray expected;
    for (const char* file : { "alpine.trk", "backup.bak", "linked\\secret.txt", "n.raw", "readme.olvt-",
             "secret.txt", "tiles\\-1.t", "world\\caf\xE9.w", "world\\deep\\nested.s", "world\\w-1.w" })
        expected += "Added to Zip: " + folder.toUtf8() + file + "\r\n\r\n";
    EXPECT_EQ(trace(), expected);

    // What the bar showed on the way: the shipped list, every file the walk
    // examined, skipped ones too, and the files being stored below the
    // routes folder.
    EXPECT_TRUE(m_sink.captions.contains("Skipping unins000.dat"));
    EXPECT_TRUE(m_sink.captions.contains("Checking setup.exe"));
    EXPECT_TRUE(m_sink.captions.contains("Checking nested.s"));
    EXPECT_TRUE(m_sink.captions.contains("Thinking... please be patient..."));
    QStringList storing = m_sink.captions.filter(QStringLiteral("Packing "));
    ASSERT_FALSE(storing.isEmpty());
    for (const QString& caption : storing)
        EXPECT_TRUE(caption.startsWith("Packing alpine pass\\")) << caption.toStdString();
}

// The simulator reads a link as what it leads to, so the zip holds that, at
// the link's path, and the removal that follows the pack loses nothing.
TEST_F(PackRouteTest, LinksArePackedAsWhatTheyLeadTo)
{
    m_temp.createFile(QStringLiteral("shared/Textures/rock.ace"), "rock");
    m_temp.createFile(QStringLiteral("shared/Textures/Deep/moss.ace"), "moss");
    m_temp.createFile(QStringLiteral("shared/grass.ace"), "grass");
    m_temp.createFile(QStringLiteral("shared/SETUP.EXE"), "an installer");
    const QString shared = m_temp.nativePath(QStringLiteral("shared"));
    // A link of the linked folder's own.
    ASSERT_TRUE(QFile::link(shared + "/grass.ace", shared + "/Textures/Deep/grass.ace"));
    struct Row {
        const char* label;
        std::function<void()> arrange;
        Files added; // below the route folder, beside its own files
    };
    const Row rows[] = {
        { "a texture outside", [&] { putLink(shared + "/grass.ace", "TEXTURES/grass.ace"); },
            { { "TEXTURES\\grass.ace", "grass" } } },
        { "a folder outside", [&] { putLink(shared + "/Textures", "TEXTURES"); },
            { { "TEXTURES\\rock.ace", "rock" }, { "TEXTURES\\Deep\\moss.ace", "moss" },
                { "TEXTURES\\Deep\\grass.ace", "grass" } } },
        // Reached twice, as the simulator reaches it: no loop.
        { "one folder linked twice",
            [&] {
                putLink(shared + "/Textures/Deep", "TEXTURES");
                putLink(shared + "/Textures/Deep", "World/Moss");
            },
            { { "TEXTURES\\moss.ace", "moss" }, { "TEXTURES\\grass.ace", "grass" },
                { "World\\Moss\\moss.ace", "moss" }, { "World\\Moss\\grass.ace", "grass" } } },
        { "a link to a link",
            [&] {
                putLink(shared + "/grass.ace", "TEXTURES/grass.ace");
                putLink("../TEXTURES/grass.ace", "TILES/-2.t");
            },
            { { "TEXTURES\\grass.ace", "grass" }, { "TILES\\-2.t", "grass" } } },
        { "a relative link to a folder of the route", [&] { putLink("World/Deep", "Shapes"); },
            { { "Shapes\\Nested.S", "shape" } } },
        // Skipped by their own names, as the route's own installers are.
        { "a linked installer and a folder holding one",
            [&] {
                putLink(shared + "/SETUP.EXE", "SETUP.EXE");
                putLink(shared, "Shared");
            },
            { { "Shared\\grass.ace", "grass" }, { "Shared\\Textures\\rock.ace", "rock" },
                { "Shared\\Textures\\Deep\\moss.ace", "moss" },
                { "Shared\\Textures\\Deep\\grass.ace", "grass" } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(routeOnDisk()).toStdString(), ignored);
        putRoute(RouteOwnFiles);
        row.arrange();

        const PackRoute::Result result = pack();

        ASSERT_TRUE(result.packed) << result.reason.toStdString();
        Files packed = RouteOwnFiles;
        packed.insert(row.added);
        EXPECT_EQ(packedZip(), below(QStringLiteral("Alpine Pass"), packed));
        EXPECT_EQ(m_sink.caption(), "Finished Packing!");
    }
}

TEST_F(PackRouteTest, SkipRulesTestLowerCaseNamesAndTheShippedListTakesWholeRelativePaths)
{
    putProgramFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/filelist.hvl"),
        "Tiles\\ABC.t\r\ntiles\r\ntiles\\\r\n\\tiles\\def.t\r\n world\\w.w\r\n\r\nWORLD\\gone.w");
    putRoute({ { "TILES\\abc.t", "listed" }, { "TILES\\def.t", "" }, { "WORLD\\w.w", "" },
        { "WORLD\\Gone.W", "listed, last line without its line end" }, { "Tile_N.RAW", "" },
        { "scenery.zip", "" }, { "backup.bk", "" }, { "olvt-notes.txt", "" } });

    ASSERT_TRUE(pack().packed);

    EXPECT_EQ(packedZip().keys(), QStringList({ "Alpine Pass\\TILES\\def.t", "Alpine Pass\\WORLD\\w.w" }));
}

TEST_F(PackRouteTest, PackingAgainReplacesTheZipAndKeepsTheLibrarySaves)
{
    putRoute(RouteOwnFiles);
    ASSERT_TRUE(pack().packed);
    const QByteArray firstTrace = trace();
    putFile(librarySaves() + QStringLiteral("/kept.sav"), "saved game");
    putRoute({ { "TILES\\-1.t", "tile, edited" } });
    // What a pack killed while it wrote its archive leaves, beside names the
    // user's own.
    for (const char* left :
        { "SVPacked-alpine pass.tmp", "SVPacked-alpine pass.tmp.Xq81zB", "SVPacked-other route.tmp.0a9ZkP" })
        putProgramFile(QStringLiteral("downloaded_routes/") + left, "a stopped pack's archive");
    for (const char* own : { "SVPacked-alpine pass.tmp.notes", "Alpine.tmp.Xq81zB" })
        putProgramFile(QStringLiteral("downloaded_routes/") + own, "the user's");

    ASSERT_TRUE(pack().packed);

    EXPECT_EQ(namesIn(QStringLiteral("downloaded_routes")),
        QStringList({ "Alpine.tmp.Xq81zB", "SVPacked-alpine pass.tmp.notes", "SVPacked-alpine pass.zip" }));

    Files edited = RouteOwnFiles;
    edited.insert("TILES\\-1.t", "tile, edited");
    EXPECT_EQ(packedZip(), below(QStringLiteral("Alpine Pass"), edited));
    EXPECT_EQ(filesBelow(librarySaves()), Files({ { "kept.sav", "saved game" } }));
    EXPECT_EQ(trace(), firstTrace + firstTrace);
}

// Packed, then imported by Add Routes like any download and loaded: the slot
// gets exactly the route's own files, and the load's record of the route.
TEST_F(PackRouteTest, PackedRouteIsImportedAndLoadsExactlyItsFiles)
{
    putHandInstalledRoute();
    putProgramFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/copyfiles.hvl"), "");
    ASSERT_TRUE(pack().packed);

    AddRoutesPrePass::run(m_sink);
    ImportRun run(m_sink);
    ASSERT_EQ(ImportPass::run(run).routesFiled, 1);
    EXPECT_EQ(ReadINI(QStringLiteral("SVPacked-alpine pass"), QStringLiteral("Name"), QStringLiteral("none"),
                  ProgramFolder::indexFile()),
        "Alpine Pass");
    ASSERT_EQ(CleanPass::run(m_sink, {}), CleanPass::Outcome::Finished);
    ProgramState::current().LoadZip = QStringLiteral("SVPacked-alpine pass");
    ASSERT_EQ(LoadPass::run(m_sink, {}).outcome, LoadPass::Outcome::Finished);

    Files packed = RouteOwnFiles;
    packed.insert(QStringLiteral("World\\Caf\u00e9.w"), "unzipped from an old zip");
    packed.insert(QStringLiteral("secret.txt"), "not the route's");
    packed.insert(QStringLiteral("Linked\\secret.txt"), "not the route's");
    packed.insert(QStringLiteral("Sorvane-loaded.bk"), "RECORD");
    Files slot = filesBelow(m_simulator.nativePath(QStringLiteral("ROUTES/Sorvn-route")));
    const QByteArray record = withLoadIdShown(slot.value(QStringLiteral("Sorvane-loaded.bk")));
    EXPECT_TRUE(record.startsWith("[Current]\r\nLoaded=SVPacked-alpine pass\r\nLoadId=<id>\r\n[Placed]\r\n"))
        << record.toStdString();
    slot.insert(QStringLiteral("Sorvane-loaded.bk"), "RECORD");
    EXPECT_EQ(caseBlind(slot), caseBlind(packed));
}

TEST_F(PackRouteTest, FailedPackLeavesNoTmpKeepsTheEarlierZipAndTheRouteAsItWas)
{
    const QByteArray earlier = "an earlier pack";
    struct Case {
        const char* label;
        std::function<void()> arrange;
        QString reason;
        // Fails the nth file operation of that kind in the pass.
        std::optional<FileSystem::Operation> failing = std::nullopt;
        int nth = 1;
        // Below the route folder: made readable by no one while the pass runs.
        QString locked = {};
        // The new zip took the earlier one's place, but is not known to be
        // on the disk.
        bool replaced = false;
    };
    const QString packed = m_program.path() + "\\downloaded_routes\\SVPacked-alpine pass.zip";
    const Case cases[] = {
        { "an unreadable file", [this] { putRoute(RouteOwnFiles); },
            "Packing failed: cannot read " + routes() + "\\Alpine Pass\\World\\w-1.w", std::nullopt, 1,
            "World/w-1.w" },
        // Its files would be missing from the zip, which the route's removal
        // would then stand in for.
        { "an unreadable folder", [this] { putRoute(RouteOwnFiles); },
            "Cannot read the folder " + routes() + "\\Alpine Pass\\World\\Deep", std::nullopt, 1,
            "World/Deep" },
        // The walk cannot find it again by the name it lists.
        { "a folder whose name is not valid UTF-8",
            [this] {
                putRoute(RouteOwnFiles);
                putRawPathFile("World/" + RawName + "/x.s", "");
            },
            "Cannot read the folder " + routes() + "\\Alpine Pass\\World\\Caf\uFFFD.w" },
        // The simulator reads a link as what it leads to: where the zip
        // cannot hold that, the pack says which link.
        { "a link that leads nowhere",
            [this] {
                putRoute(RouteOwnFiles);
                putLink(m_temp.nativePath(QStringLiteral("gone.ace")), "World/gone.ace");
            },
            "Cannot follow the link (No such file or directory): " + routes()
                + "\\Alpine Pass\\World\\gone.ace" },
        { "links that lead to each other",
            [this] {
                putRoute(RouteOwnFiles);
                putLink("b.ace", "World/a.ace");
                putLink("a.ace", "World/b.ace");
            },
            "Cannot follow the link (Too many levels of symbolic links): " + routes()
                + "\\Alpine Pass\\World\\a.ace" },
        { "a link to a folder that holds it",
            [this] {
                putRoute(RouteOwnFiles);
                putLink("..", "World/Up");
            },
            "A link leads to a folder that holds it: " + routes() + "\\Alpine Pass\\World\\Up" },
        // Met again below the routes folder's own copy of the route.
        { "a link to the routes folder",
            [this] {
                putRoute(RouteOwnFiles);
                putLink("../..", "World/Routes");
            },
            "A link leads to a folder that holds it: " + routes()
                + "\\Alpine Pass\\World\\Routes\\Alpine Pass\\World\\Routes" },
        { "a link to a texture no one may read",
            [this] {
                putRoute(RouteOwnFiles);
                m_temp.createFile(QStringLiteral("locked/tex.ace"), "texture");
                putLink(m_temp.nativePath(QStringLiteral("locked/tex.ace")), "World/tex.ace");
            },
            "Packing failed: cannot read " + routes() + "\\Alpine Pass\\World\\tex.ace", std::nullopt, 1,
            "World/tex.ace" },
        { "a link to a folder no one may read",
            [this] {
                putRoute(RouteOwnFiles);
                m_temp.createFile(QStringLiteral("locked/Textures/tex.ace"), "texture");
                putLink(m_temp.nativePath(QStringLiteral("locked/Textures")), "Textures");
            },
            "Cannot read the folder " + routes() + "\\Alpine Pass\\Textures", std::nullopt, 1, "Textures" },
        // Two links to the next folder at each of twelve levels: no loop,
        // but a tree of 8190 folders, and each level more doubles it.
        { "links to folders without end",
            [this] {
                putRoute(RouteOwnFiles);
                for (int level = 0; level < 12; ++level) {
                    const QString next = m_temp.nativePath(QStringLiteral("doubling/%1").arg(level));
                    QDir().mkpath(next);
                    const QString here = level == 0
                        ? routeOnDisk()
                        : m_temp.nativePath(QStringLiteral("doubling/%1").arg(level - 1));
                    for (const char* name : { "/a", "/b" })
                        QFile::link(next, here + QLatin1String(name));
                }
            },
            // The 1001st in the order of the walk.
            "The route links to folders more than 1000 times: " + routes()
                + "\\Alpine Pass\\a\\a\\a\\b\\b\\b\\b\\b\\a\\a\\b" },
        { "an empty route folder",
            [this] {
                QDir().mkpath(routeOnDisk(QStringLiteral("Empty")));
                putRoute(RouteSkippedFiles);
            },
            "Nothing to pack: alpine pass holds no file to add." },
        // Root writes into a read-only folder all the same: the write fails
        // on purpose there.
        { "a read-only downloaded_routes",
            [this] {
                putRoute(RouteOwnFiles);
                QFile::setPermissions(programFile(QStringLiteral("downloaded_routes")),
                    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
            },
            "Packing failed: Input/output error", FileSystem::Operation::Write },
        { "a zip that cannot be put in place", [this] { putRoute(RouteOwnFiles); },
            "Cannot put " + packed + " in place: Input/output error", FileSystem::Operation::Rename },
        // The window offers to delete the route folder next.
        { "a zip that cannot be flushed", [this] { putRoute(RouteOwnFiles); },
            "Cannot put " + packed + " in place: Input/output error", FileSystem::Operation::Sync },
        { "a zip whose name cannot be flushed", [this] { putRoute(RouteOwnFiles); },
            "Cannot flush " + packed + " to the disk: Input/output error", FileSystem::Operation::Sync, 2, {},
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // By the bytes of its names: QDir cannot reach a name that is not UTF-8.
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(routeOnDisk()).toStdString(), ignored);
        m_sink = BarRecorder();
        c.arrange();
        putProgramFile(QStringLiteral("downloaded_routes/SVPacked-alpine pass.zip"), earlier);
        const Files routeBefore = filesBelow(routeOnDisk());

        const QString locked = c.locked.isEmpty() ? QString() : routeOnDisk(c.locked);
        const QFile::Permissions unlocked = QFileInfo(locked).permissions();
        std::optional<FileSystem::FailingOperation> fault;
        if (c.failing)
            fault.emplace(*c.failing, c.nth);
        std::optional<PermissionsBindRoot> bound;
        if (!locked.isEmpty()) {
            ASSERT_TRUE(bound.emplace().holds());
            ASSERT_TRUE(QFile::setPermissions(locked, {}));
        }
        const PackRoute::Result result = pack();
        if (!locked.isEmpty())
            QFile::setPermissions(locked, unlocked);
        bound.reset();
        fault.reset();
        QFile::setPermissions(programFile(QStringLiteral("downloaded_routes")),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        EXPECT_FALSE(result.packed);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(m_sink.colour, BarColor::Red);
        EXPECT_EQ(m_sink.value(), 100) << "the bar stays full";
        EXPECT_EQ(m_sink.caption(), c.reason);
        EXPECT_EQ(namesIn(QStringLiteral("downloaded_routes")), QStringList({ "SVPacked-alpine pass.zip" }));
        EXPECT_EQ(programBytes(QStringLiteral("downloaded_routes/SVPacked-alpine pass.zip")) == earlier,
            !c.replaced);
        EXPECT_EQ(filesBelow(routeOnDisk()), routeBefore);
        EXPECT_FALSE(QFileInfo::exists(librarySaves()));
        EXPECT_EQ(trace(), QByteArray()) << "only a zip in place leaves a trace";
    }
}

// Pack Route cut short after any change it makes to the disk, as a crash or
// a power cut would, then run again in full: the route folder is as it was,
// and the downloads and the library's saves end as one uninterrupted pack
// leaves them. The trace holds the cut pack's records only when its zip was
// in place.
TEST_F(PackRouteTest, CutShortAtAnyChangeTheNextPackEndsAsAnUninterruptedOne)
{
    putRoute(RouteOwnFiles);
    const Files route = filesBelow(routeOnDisk());
    const auto startOver = [this] {
        QDir(programFile(QStringLiteral("downloaded_routes"))).removeRecursively();
        QDir().mkpath(programFile(QStringLiteral("downloaded_routes")));
        QDir(programFile(QStringLiteral("routes/Saves"))).removeRecursively();
        QFile::remove(programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/packedup.log")));
    };
    startOver();
    int changes = 0;
    {
        FileSystem::FailingOperation counter(FileSystem::AnyOperation | FileSystem::Operation::Sync);
        ASSERT_TRUE(pack().packed);
        changes = counter.calls();
    }
    const QByteArray onePack = trace();
    ASSERT_GT(changes, 0);

    for (int cut = 1; cut <= changes; ++cut) {
        SCOPED_TRACE("cut short at change " + std::to_string(cut) + " of " + std::to_string(changes));
        startOver();
        m_sink = BarRecorder();
        {
            FileSystem::FailingOperation cutShort(FileSystem::AnyOperation | FileSystem::Operation::Sync, cut,
                FileSystem::FailingOperation::Repeat::FromThenOn);
            EXPECT_FALSE(pack().packed);
        }
        EXPECT_EQ(m_sink.colour, BarColor::Red);
        EXPECT_EQ(filesBelow(routeOnDisk()), route);

        m_sink = BarRecorder();
        ASSERT_TRUE(pack().packed);
        EXPECT_EQ(namesIn(QStringLiteral("downloaded_routes")), QStringList({ "SVPacked-alpine pass.zip" }));
        EXPECT_EQ(packedZip(), below(QStringLiteral("Alpine Pass"), RouteOwnFiles));
        EXPECT_TRUE(QFileInfo(librarySaves()).isDir());
        EXPECT_TRUE(trace() == onePack || trace() == onePack + onePack);
        EXPECT_EQ(filesBelow(routeOnDisk()), route);
        if (HasFailure())
            break;
    }
}

TEST_F(PackRouteTest, RemovalTakesTheRouteFolderAndItsSavedGames)
{
    struct Case {
        const char* label;
        std::function<void()> arrange;
        bool packedFirst = false; // as the pack window offers the removal
        // The nth delete of a first removal fails: it says so, and a second
        // removal finishes the work.
        int failingDelete = 0;
    };
    const Case cases[] = {
        { "files in folders of any case, one read-only",
            [this] {
                putRoute(RouteOwnFiles);
                QFile::setPermissions(routeOnDisk(QStringLiteral("TILES/-1.t")), QFile::ReadOwner);
            } },
        // Packed under its cp1252 reading; the disk holds it by its own bytes.
        { "a name that is not UTF-8", [this] { putHandInstalledRoute(); }, true },
        { "a folder whose name is not UTF-8",
            [this] {
                putRoute(RouteOwnFiles);
                putRawPathFile("World/" + RawName + "/x.s", "");
            } },
        { "a file that cannot be deleted", [this] { putHandInstalledRoute(); }, true, 3 },
    };
    const PackRoute::Route route { routes(), QStringLiteral("Alpine Pass") };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_sink = BarRecorder();
        c.arrange();
        if (c.packedFirst) {
            ASSERT_TRUE(pack().packed);
        }
        putFile(m_simulator.nativePath(QStringLiteral("SAVES/Alpine Pass/a.sav")), "saved");

        if (c.failingDelete) {
            const FileSystem::FailingOperation fault(FileSystem::Operation::Delete, c.failingDelete);
            EXPECT_FALSE(PackRoute::removeRoute(route, m_simulator.path(), m_sink));
            EXPECT_TRUE(QFileInfo::exists(routeOnDisk(QStringLiteral("Alpine.trk"))));
        }
        EXPECT_TRUE(PackRoute::removeRoute(route, m_simulator.path(), m_sink));

        EXPECT_FALSE(QFileInfo::exists(routeOnDisk()));
        EXPECT_FALSE(QFileInfo::exists(m_simulator.nativePath(QStringLiteral("SAVES/Alpine Pass"))));
        EXPECT_TRUE(QFileInfo(m_simulator.nativePath(QStringLiteral("SAVES"))).isDir());
        EXPECT_EQ(m_sink.caption(), "Deleting " + (routes() + QStringLiteral("\\Alpine Pass")).toLower());
        // Links went as links: what they lead to outside the route stays.
        if (c.packedFirst) {
            EXPECT_EQ(filesBelow(m_temp.nativePath(QStringLiteral("outside"))),
                Files({ { "secret.txt", "not the route's" } }));
        }
    }
    EXPECT_EQ(PackRoute::removalQuestion(route),
        "Would you like to remove the alpine pass folder from Train Simulator?\r\n\r\nThe folder is no "
        "longer "
        "needed for use with Sorvane and removing it will \r\nfree up approximately 500MB of hard drive "
        "space.\r\n\r\nPlease note that if you remove this route you will lose any saved activities "
        "associated "
        "with it.");
}

} // namespace
