/*
 * Checks CreateSimFolders against a simulator installed in a temporary folder. Each case alters
 * the install, calls the function with a Windows-style folder, and compares both the result and
 * the set of entries that newly appeared on disk. Unusable folders and missing stock routes create
 * nothing. Otherwise the saves subfolder and the extras tree are added where missing, and existing
 * folders are matched whatever their capitals.
 */
#include "AppFixture.h"

#include "core/app/CreateSimFolders.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <functional>

namespace {

// The simulator folder as it is laid out inside the temporary folder. Its length is cut from each
// new entry so that the expectations read relative to it.
const QString Simulator = QStringLiteral("prefix/drive_c/Program Files/Microsoft Games/Train Simulator/");

// The extras tree as it lands on disk: "\TEXTURES\..." merges into the
// "Textures" folder made just before.
const QStringList ExtrasTree {
    "Sorvane_Extras/",
    "Sorvane_Extras/EnvFiles/",
    "Sorvane_Extras/EnvFiles/Textures/",
    "Sorvane_Extras/Extras/",
    "Sorvane_Extras/Shapes/",
    "Sorvane_Extras/Sound/",
    "Sorvane_Extras/TerrTex/",
    "Sorvane_Extras/TerrTex/Snow/",
    "Sorvane_Extras/Textures/",
    "Sorvane_Extras/Textures/AUTUMN/",
    "Sorvane_Extras/Textures/AUTUMNSNOW/",
    "Sorvane_Extras/Textures/NIGHT/",
    "Sorvane_Extras/Textures/SNOW/",
    "Sorvane_Extras/Textures/SPRING/",
    "Sorvane_Extras/Textures/SPRINGSNOW/",
    "Sorvane_Extras/Textures/WINTER/",
    "Sorvane_Extras/Textures/WINTERSNOW/",
    "Sorvane_Extras/swe_objects_1/",
    "Sorvane_Extras/swe_objects_1/Extras/",
    "Sorvane_Extras/swe_objects_1/Shapes/",
    "Sorvane_Extras/swe_objects_1/Textures/",
};

struct Case {
    const char* name;
    // Changes the fresh install before the call; it is empty where the stock install is used as it
    // is.
    std::function<void(const TempFolder&)> arrange;
    QString folder;
    SimFoldersResult result;
    QStringList created; // below the simulator folder
};

void removeFolder(const TempFolder& temp, const QString& relative)
{
    // The folder goes together with everything it holds.
    QDir(temp.nativePath(Simulator + relative)).removeRecursively();
}

TEST(CreateSimFoldersTest, ChecksStockRoutesThenCreatesWhatIsMissing)
{
    const QString simulator = QStringLiteral("C:\\Program Files\\Microsoft Games\\Train Simulator");
    // The stock install has a SAVES folder in capitals, so the Ok cases only add Sorvn-route below
    // it. An existing extras folder, even an empty one in other capitals, gets no tree. A file
    // named Saves stops the saves folder from being made but not the extras tree.
    const Case cases[] = {
        { "only USA2 missing", [](const TempFolder& t) { removeFolder(t, "ROUTES/USA2"); }, simulator,
            SimFoldersResult::StockRouteMissing, {} },
        { "several stock routes missing",
            [](const TempFolder& t) {
                // Two missing routes give the same result as one, and a missing stock route leaves
                // nothing created.
                removeFolder(t, "ROUTES/Europe1");
                removeFolder(t, "ROUTES/JAPAN2");
            },
            simulator, SimFoldersResult::StockRouteMissing, {} },
        { "all present, no saves", [](const TempFolder& t) { removeFolder(t, "SAVES"); }, simulator,
            SimFoldersResult::Ok, QStringList { "Saves/", "Saves/Sorvn-route/" } + ExtrasTree },
        { "saves in other capitals", {}, simulator, SimFoldersResult::Ok,
            QStringList { "SAVES/Sorvn-route/" } + ExtrasTree },
        { "existing empty extras folder",
            [](const TempFolder& t) { t.createFolder(Simulator + "sorvane_extras"); }, simulator,
            SimFoldersResult::Ok, { "SAVES/Sorvn-route/" } },
        { "a file named Saves",
            [](const TempFolder& t) {
                removeFolder(t, "SAVES");
                t.createFile(Simulator + "Saves");
            },
            simulator, SimFoldersResult::Ok, ExtrasTree },
        { "empty simulator folder", {}, "", SimFoldersResult::SimulatorFolderUnusable, {} },
        { "drive without a folder", {}, "C:", SimFoldersResult::SimulatorFolderUnusable, {} },
        { "drive root", {}, "C:\\", SimFoldersResult::SimulatorFolderUnusable, {} },
        { "drive root through \"..\", stock routes at the root",
            [](const TempFolder& t) {
                // Stock routes are put at the drive root, so the rejection must come from the
                // folder resolving to the root and not from missing routes.
                for (const char* route : { "Europe1", "Europe2", "Japan1", "Japan2", "USA1", "USA2" })
                    t.createFolder(QStringLiteral("prefix/drive_c/Routes/") + route);
            },
            "C:\\Program Files\\..", SimFoldersResult::SimulatorFolderUnusable, {} },
        { "relative folder", {}, "Train Simulator", SimFoldersResult::SimulatorFolderUnusable, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const SimulatorFixture installed(temp);
        if (c.arrange)
            c.arrange(temp);
        // WinPath's cache is cleared after arranging, so the call sees the altered install.
        WinPath::clearCache();
        // This snapshot is taken after arranging, so only entries absent from it count as created,
        // and arranged folders do not.
        const QStringList before = treeOf(temp.path());

        EXPECT_EQ(CreateSimFolders(c.folder), c.result);

        QStringList created;
        for (const QString& entry : treeOf(temp.path())) {
            // In the passing cases every new entry lies below the simulator folder, so cutting the
            // prefix leaves a relative path: for example ".../Train Simulator/Saves/" becomes
            // "Saves/".
            if (!before.contains(entry))
                created += entry.mid(Simulator.size());
        }
        QStringList expected = c.created;
        // treeOf returns its entries sorted, so the expectation is sorted too for the comparison
        // to ignore order.
        expected.sort();
        EXPECT_EQ(created, expected);
    }
}

} // namespace
