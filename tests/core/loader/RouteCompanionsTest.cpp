/*
 * Checks the route-companion steps of a load against a temporary simulator, slot and library laid
 * out by LoaderTest. Each test writes files with put, calls one RouteCompanions function with the
 * places for the route key Alpine, and reads the outcome back with bytes, exists and names. The
 * steps covered are consist installation, activity and path copying, placement of custom, stuffed,
 * extras and stock track-texture files, and moving saved games in and out. The parameterised
 * suites take their rows from tables, and PrintTo gives each row its readable name in test output.
 */
#include "support/LoaderTest.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/ProgramState.h"
#include "core/loader/RouteCompanions.h"

namespace {

// Route key for every fixture path below, so the library's consists, activities, custom and saves
// folders used here all end in Alpine.
const QString Key = QStringLiteral("Alpine");

} // namespace

// Fixture that derives the companion folders from LoaderTest's simulator, slot and library roots;
// sink records the captions and values the functions report, so tests can check what the progress
// bar was told.
class RouteCompanionsTest : public LoaderTest {
protected:
    // Places passed to every RouteCompanions call in this file except the one that needs a key
    // that is no plain name.
    LoadPlaces places() const { return { simulator(), slot(), Key }; }
    QString consists() const { return simulator() + QStringLiteral("\\TRAINS\\CONSISTS"); }
    QString libraryConsists() const { return library() + QStringLiteral("\\consists\\Alpine"); }
    // Folder inside the simulator's consists folder; a file here stands for a consist set aside,
    // and its name must not be installed again.
    QString setAside() const { return consists() + QStringLiteral("\\SV-Backed-up-consists"); }

    BarRecorder sink;
};

// Where a consist of the route's library already has a file of its name.
enum class ConsistName { Free, Installed, SetAside, SetAsideOtherCase };

// One consist row: what already holds each library consist's name in the simulator, and whether
// ConsistInstalled must end up true.
struct ConsistCase {
    const char* name;
    QList<ConsistName> consists; // one library consist "c<i>.con" each
    bool installed;
};

// Lets gtest print a row by its name instead of its raw bytes when a parameterised test fails.
void PrintTo(const ConsistCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConsistTest : public RouteCompanionsTest, public ::testing::WithParamInterface<ConsistCase> { };

// A name the simulator already has is never overwritten, one set aside for
// missing rolling stock is not installed again, and the flag tells whether
// anything was installed at all.
TEST_P(ConsistTest, InstallsOnlyFreeNames)
{
    const auto& c = GetParam();
    // Lays out the row: every consist c<i>.con goes into the library, and each taken name gets a
    // copy with other bytes in the consists or set-aside folder, so the checks can tell which copy
    // ended where.
    for (int i = 0; i < c.consists.size(); ++i) {
        const QString name = QStringLiteral("c%1.con").arg(i);
        put(libraryConsists() + '\\' + name, "library");
        if (c.consists[i] == ConsistName::Installed)
            put(consists() + '\\' + name, "simulator");
        if (c.consists[i] == ConsistName::SetAside)
            put(setAside() + '\\' + name, "set aside");
        if (c.consists[i] == ConsistName::SetAsideOtherCase)
            put(setAside() + '\\' + name.toUpper(), "set aside");
    }

    EXPECT_EQ(RouteCompanions::installConsists(places(), sink), 0);

    // The flag follows whether anything went in, not whether the library had consists; e.g.
    // NewBesideTakenOnes installs only c1.con and still expects true, while AlreadyInstalled
    // installs nothing and expects false.
    EXPECT_EQ(ProgramState::current().ConsistInstalled, c.installed);
    for (int i = 0; i < c.consists.size(); ++i) {
        const QString installed = consists() + QStringLiteral("\\c%1.con").arg(i);
        SCOPED_TRACE(installed.toStdString());
        // Free names must now hold the library's bytes, installed names must keep the simulator's,
        // and set-aside names must stay absent from the consists folder whatever case they were
        // set aside in.
        switch (c.consists[i]) {
        case ConsistName::Free:
            EXPECT_EQ(bytes(installed), "library");
            break;
        case ConsistName::Installed:
            EXPECT_EQ(bytes(installed), "simulator");
            break;
        case ConsistName::SetAside:
        case ConsistName::SetAsideOtherCase:
            EXPECT_FALSE(exists(installed));
            break;
        }
    }
    // The set-aside folder must hold exactly as many files as the row put there, so the install
    // neither adds to it nor takes from it.
    EXPECT_EQ(names(setAside()).size(),
        c.consists.count(ConsistName::SetAside) + c.consists.count(ConsistName::SetAsideOtherCase));
    // Exactly one caption is expected, even in the None row, where there is nothing to install.
    EXPECT_EQ(sink.captions, QStringList({ "Transferring path data..." }));
}

// Rows: an empty library, each kind of taken name alone, two free names, and a free name between
// an installed one and a set-aside one.
INSTANTIATE_TEST_SUITE_P(Consists, ConsistTest,
    ::testing::Values(ConsistCase { "None", {}, false },
        ConsistCase { "AlreadyInstalled", { ConsistName::Installed }, false },
        ConsistCase { "SetAside", { ConsistName::SetAside }, false },
        ConsistCase { "SetAsideInOtherCapitals", { ConsistName::SetAsideOtherCase }, false },
        ConsistCase { "TwoNew", { ConsistName::Free, ConsistName::Free }, true },
        ConsistCase { "NewBesideTakenOnes",
            { ConsistName::Installed, ConsistName::Free, ConsistName::SetAside }, true }));

// A consist file name from the library is only ever a name in the consists
// folder.
TEST_F(RouteCompanionsTest, ConsistOfAKeyThatIsNoPlainNameInstallsNothing)
{
    // A consist directly under library\consists rather than in a route's own folder below it; with
    // the key .. the test expects nothing installed and the flag left false.
    put(library() + QStringLiteral("\\consists\\x.con"), "library");

    EXPECT_EQ(RouteCompanions::installConsists({ simulator(), slot(), QStringLiteral("..") }, sink), 0);

    EXPECT_FALSE(ProgramState::current().ConsistInstalled);
    EXPECT_TRUE(names(consists()).isEmpty());
}

// Activities row: whether the shipped defaults hold an activity for the route, and whether the
// default path must then reach the slot.
struct DefaultsCase {
    const char* name;
    bool defaultActivity;
    bool defaultPath; // slot\paths\p.pat comes from the defaults
};

void PrintTo(const DefaultsCase& c, std::ostream* out)
{
    *out << c.name;
}

class ActivitiesTest : public RouteCompanionsTest, public ::testing::WithParamInterface<DefaultsCase> { };

// Library activities replace the shipped defaults of the same name; the
// defaults come only with a default activity.
TEST_P(ActivitiesTest, LibraryActivitiesWinOverDefaults)
{
    // Shipped defaults below the program's own files, laid out as activities\<key> and
    // paths\<key>.
    const QString defaults = programFile("resources/Do_Not_Delete!/misc_info/default_activities");
    // The pass has emptied and recreated the slot's activity folders by now.
    for (const char* kind : { "activities", "paths" })
        ASSERT_TRUE(FileSystem::makePath(slot() + '\\' + QLatin1String(kind)));
    // The default path is put in every row and only the default activity varies, so the rows show
    // that the path arrives only together with a default activity.
    if (GetParam().defaultActivity)
        put(defaults + QStringLiteral("\\activities\\Alpine\\a.act"), "default");
    put(defaults + QStringLiteral("\\paths\\Alpine\\p.pat"), "default");
    // Library activity under the same name as the default, so in both rows the slot must end with
    // the library's bytes.
    put(library() + QStringLiteral("\\activities\\activities\\Alpine\\a.act"), "library");

    EXPECT_EQ(RouteCompanions::copyActivities(places(), sink).failed, 0);

    EXPECT_EQ(bytes(slot() + QStringLiteral("\\activities\\a.act")), "library");
    EXPECT_EQ(exists(slot() + QStringLiteral("\\paths\\p.pat")), GetParam().defaultPath);
    // Exactly one progress value, 100, is expected to be reported.
    EXPECT_EQ(sink.values, QList<int>({ 100 }));
}

INSTANTIATE_TEST_SUITE_P(Activities, ActivitiesTest,
    ::testing::Values(DefaultsCase { "WithDefaultActivity", true, true },
        DefaultsCase { "WithoutDefaultActivity", false, false }));

// Where a file placed before the copies ends up in the slot, and where not.
enum class Origin { Slot, LibraryCustom, Extras, StockUSA1 };

// Placement row: a file holding the bytes new, put below an origin folder, then the slot paths
// that must end with those bytes and the slot paths that must not.
struct PlacementCase {
    const char* name;
    Origin origin;
    const char* file; // below the origin
    QStringList copies; // below the slot
    QStringList notCopies; // below the slot
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlacementTest : public RouteCompanionsTest, public ::testing::WithParamInterface<PlacementCase> {
protected:
    // Maps each origin to its folder: the slot itself, the library's custom folder for the route,
    // Sorvane_Extras in the simulator, or the stock route USA1; the final empty return covers only
    // values outside the enum.
    QString originFolder(Origin origin) const
    {
        switch (origin) {
        case Origin::Slot:
            return slot();
        case Origin::LibraryCustom:
            return library() + QStringLiteral("\\custom\\Alpine");
        case Origin::Extras:
            return simulator() + QStringLiteral("\\Sorvane_Extras");
        case Origin::StockUSA1:
            return simulator() + QStringLiteral("\\Routes\\USA1");
        }
        return {};
    }
};

TEST_P(PlacementTest, CopiesTheFileWhereItsKindBelongs)
{
    const auto& c = GetParam();
    // The stock slot's texture folders, which the track textures replace files in.
    put(slot() + QStringLiteral("\\Textures\\ACleanTrack2.ace"), "old");
    put(slot() + QStringLiteral("\\Textures\\Snow\\ATrackTunWall.ace"), "old");
    // The only file holding new; every check compares against these bytes, while the old files
    // above let the track-texture rows show a replacement.
    put(originFolder(c.origin) + '\\' + QLatin1String(c.file), "new");

    EXPECT_EQ(RouteCompanions::copyAll(places(), sink), 0);

    for (const QString& copy : c.copies)
        EXPECT_EQ(bytes(slot() + '\\' + copy), "new") << copy.toStdString();
    // notCopies only requires that the bytes differ from new, so a slot path still holding old or
    // other content passes.
    for (const QString& notCopy : c.notCopies)
        EXPECT_NE(bytes(slot() + '\\' + notCopy), "new") << notCopy.toStdString();
    // Files in the slot's own Custom or Stuffed folders are copied, not moved: the source must
    // still hold new afterwards.
    if (c.origin == Origin::Slot) {
        EXPECT_EQ(bytes(slot() + '\\' + QLatin1String(c.file)), "new") << "stays where it was";
    }
}

// Eleven slot folders in which a custom or stuffed .ace file is expected: TERRTEX and its SNOW
// folder, and Textures with each of its seasonal and snow variants.
const QStringList TextureSet = { "TERRTEX", "TERRTEX\\SNOW", "Textures", "Textures\\Autumn",
    "Textures\\Autumnsnow", "Textures\\Night", "Textures\\Snow", "Textures\\Spring", "Textures\\Springsnow",
    "Textures\\Winter", "Textures\\Wintersnow" };

// Builds one slot path for name in each TextureSet folder; e.g. bridge.ace gives
// TERRTEX\bridge.ace through Textures\Wintersnow\bridge.ace.
QStringList inEveryTextureFolder(const QString& name)
{
    QStringList paths;
    for (const QString& folder : TextureSet)
        paths.append(folder + '\\' + name);
    return paths;
}

// Rows by origin: Custom and Stuffed files in the slot, sorted by extension or by subfolder
// (Stuffed\Root maps to the route root, Custom\Root does not); the library's custom tree copied as
// it is except Extras; the extras folder, with the swe_objects_1 prefix dropped; and stock USA1
// textures, of which only the track textures are taken.
INSTANTIATE_TEST_SUITE_P(Placement, PlacementTest,
    ::testing::Values(PlacementCase { "CustomTextureInEveryTextureFolder", Origin::Slot, "Custom\\bridge.ace",
                          inEveryTextureFolder("bridge.ace"), {} },
        PlacementCase { "StuffedTextureInEveryTextureFolder", Origin::Slot, "Stuffed\\bridge.ace",
            inEveryTextureFolder("bridge.ace"), {} },
        PlacementCase {
            "CustomShapeParts", Origin::Slot, "Custom\\tree.sd", { "SHAPES\\tree.sd" }, { "tree.sd" } },
        PlacementCase { "StuffedPalette", Origin::Slot, "Stuffed\\tree.pal", { "SHAPES\\tree.pal" }, {} },
        PlacementCase {
            "CustomSound", Origin::Slot, "Custom\\horn.sms", { "SOUND\\horn.sms" }, { "SHAPES\\horn.sms" } },
        PlacementCase { "CustomLooseTextStaysPut", Origin::Slot, "Custom\\readme.txt", {},
            { "readme.txt", "SHAPES\\readme.txt", "SOUND\\readme.txt", "Textures\\readme.txt" } },
        PlacementCase {
            "CustomSoundFolderOnlyItsSounds", Origin::Slot, "Custom\\SOUND\\x.txt", {}, { "SOUND\\x.txt" } },
        PlacementCase {
            "CustomSoundFolderWave", Origin::Slot, "Custom\\SOUND\\bell.wav", { "SOUND\\bell.wav" }, {} },
        PlacementCase {
            "CustomShapesFolderAnyFile", Origin::Slot, "Custom\\SHAPES\\x.txt", { "SHAPES\\x.txt" }, {} },
        PlacementCase { "StuffedTextureFolder", Origin::Slot, "Stuffed\\Textures\\Springsnow\\t.ace",
            { "Textures\\Springsnow\\t.ace" }, { "Textures\\t.ace" } },
        PlacementCase { "StuffedTerrainSnowFolder", Origin::Slot, "Stuffed\\TERRTEX\\SNOW\\g.ace",
            { "TERRTEX\\SNOW\\g.ace" }, { "TERRTEX\\g.ace" } },
        PlacementCase {
            "StuffedRootToRouteRoot", Origin::Slot, "Stuffed\\Root\\readme.txt", { "readme.txt" }, {} },
        PlacementCase {
            "CustomRootIsNoRoot", Origin::Slot, "Custom\\Root\\readme.txt", {}, { "readme.txt" } },
        PlacementCase { "LibraryCustomRoot", Origin::LibraryCustom, "Alpine.trk", { "Alpine.trk" }, {} },
        PlacementCase { "LibraryCustomWorld", Origin::LibraryCustom, "WORLD\\w1.w", { "WORLD\\w1.w" }, {} },
        PlacementCase { "LibraryCustomWinterSnow", Origin::LibraryCustom, "TEXTURES\\WINTERSNOW\\t.ace",
            { "TEXTURES\\WINTERSNOW\\t.ace" }, {} },
        PlacementCase {
            "LibraryCustomExtrasLeftOut", Origin::LibraryCustom, "Extras\\e.txt", {}, { "Extras\\e.txt" } },
        PlacementCase { "ExtrasEnvironment", Origin::Extras, "EnvFiles\\Textures\\sky.ace",
            { "EnvFiles\\Textures\\sky.ace" }, {} },
        PlacementCase { "ExtrasObjectsExtras", Origin::Extras, "swe_objects_1\\Extras\\e.txt",
            { "Extras\\e.txt" }, { "swe_objects_1\\Extras\\e.txt" } },
        PlacementCase {
            "ExtrasObjectsShapes", Origin::Extras, "swe_objects_1\\Shapes\\o.s", { "Shapes\\o.s" }, {} },
        PlacementCase { "TrackTexture", Origin::StockUSA1, "Textures\\ACleanTrack2.ace",
            { "Textures\\ACleanTrack2.ace" }, {} },
        PlacementCase { "SnowTrackTexture", Origin::StockUSA1, "Textures\\Snow\\ATrackTunWall.ace",
            { "Textures\\Snow\\ATrackTunWall.ace" }, {} },
        PlacementCase { "OtherStockTextureIsNoTrackTexture", Origin::StockUSA1, "Textures\\ABridge.ace", {},
            { "Textures\\ABridge.ace" } }));

// A track texture missing from the stock route leaves the slot's own; the
// others are still copied.
TEST_F(RouteCompanionsTest, MissingTrackTextureIsSkipped)
{
    // Only the snow variant exists in stock, so the plain Textures copy has no source and must
    // keep old.
    const QString stock = simulator() + QStringLiteral("\\Routes\\USA1\\Textures\\");
    put(slot() + QStringLiteral("\\Textures\\ACleanTrack1.ace"), "old");
    put(slot() + QStringLiteral("\\Textures\\Snow\\ACleanTrack1.ace"), "old");
    put(stock + QStringLiteral("Snow\\ACleanTrack1.ace"), "stock");

    // The missing source is expected not to make the call return anything but 0, and the snow
    // variant is still replaced.
    EXPECT_EQ(RouteCompanions::copyTrackTextures(places()), 0);

    EXPECT_EQ(bytes(slot() + QStringLiteral("\\Textures\\ACleanTrack1.ace")), "old");
    EXPECT_EQ(bytes(slot() + QStringLiteral("\\Textures\\Snow\\ACleanTrack1.ace")), "stock");
}

// The library keeps every file of the route's saves folder, so all of them
// come back into the simulator with the games, hidden ones too; a load that
// stops afterwards takes each of them out again, and leaves the folder the
// user keeps there.
TEST_F(RouteCompanionsTest, SavedGamesComeWithTheFilesBesideThemAndLeaveWithThem)
{
    // Simulator saves folder for the route; the library side keeps every file from it, hidden ones
    // included.
    const QString saves = LoadSlot::savesFolder(simulator());
    const QString librarySaves = library() + QStringLiteral("\\Saves\\Alpine");
    put(librarySaves + QStringLiteral("\\run.sav"), "game");
    put(librarySaves + QStringLiteral("\\Kobenhavn run.txt"), "notes");
    // Dot-named file, so the copy must also carry hidden files.
    put(librarySaves + QStringLiteral("\\.run.sav"), "hidden");
    // A folder the user keeps in the simulator's saves; it was not lent, so withdrawing must leave
    // it and its file.
    put(saves + QStringLiteral("\\Kept runs\\old.sav"), "user's folder");

    EXPECT_EQ(RouteCompanions::copySavedGames(places()).failed, 0);
    // Expected as a sorted listing of the three library files only, without the user's folder.
    EXPECT_EQ(names(saves), (QStringList { ".run.sav", "Kobenhavn run.txt", "run.sav" }));
    EXPECT_EQ(bytes(saves + QStringLiteral("\\Kobenhavn run.txt")), "notes");

    // Withdrawing reports success as a bool; afterwards the three copied files must be gone while
    // Kept runs and its file remain.
    EXPECT_TRUE(RouteCompanions::withdrawSavedGames(places()));
    EXPECT_EQ(names(saves), QStringList());
    EXPECT_EQ(bytes(saves + QStringLiteral("\\Kept runs\\old.sav")), "user's folder");
}
