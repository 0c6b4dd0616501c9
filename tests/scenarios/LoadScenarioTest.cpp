/*
 * Scenario tests that load routes into the simulator's slot one after another and check what each
 * load takes out, puts back and keeps. Each test first imports and sets up, then loads and drives
 * Alpine, then loads Bravo or Alpine again through load(), whose outcome must be Finished. The
 * undo lists, the slot's record file and the library's saves are the shared state the loads hand
 * between them. ForeignNamesLoadTest repeats the round with non-Latin names and install folder,
 * and LoadScenarioWithExtrasTest follows consists, a horn and terrain tiles.
 */
#include "support/LoadScenario.h"

namespace {

TEST_F(LoadScenarioTest, LoadingBravoOverADrivenAlpineHandsAlpineBackAndPutsTheStockFilesBack)
{
    importAndSetUp();
    loadAndDriveAlpine();
    // Driving Alpine must leave exactly two hv-bak- copies of the stock files it displaced;
    // Bravo's load is what hands them back.
    ASSERT_EQ(
        undoList(UndoLists::defaultFile()), inSlot({ "textures\\hv-bak-track.ace", "hv-bak-tsection.dat" }));

    const LoadPass::Result result = load("Bravo");

    EXPECT_EQ(result.outcome, LoadPass::Outcome::Finished);
    expectBravoLoadedOverAlpine();
}

TEST_F(LoadScenarioTest, LoadingAlpineAgainPutsItsFilesBackAndKeepsItsStateInTheLibrary)
{
    importAndSetUp();
    loadAndDriveAlpine();
    ASSERT_EQ(load("Bravo").outcome, LoadPass::Outcome::Finished);

    // By now Bravo's load has moved Alpine's driven state into the library, so this load must
    // bring it back from there.
    const LoadPass::Result result = load("Alpine");

    EXPECT_EQ(result.outcome, LoadPass::Outcome::Finished);
    // In the record, each Placed and Lent entry starts with the file's byte count: Alpine.trk's
    // text above is 44 bytes, and "edited run" gives Run.act its 10.
    expectAlpineStateInLibrary();
    // The library's activities, as the user left them, replace the archive's;
    // the record lists what the load lent the slot of Alpine's state.
    EXPECT_EQ(slotContents(),
        (Contents {
            "ACTIVITIES/New.act = new act",
            "ACTIVITIES/Run.act = edited run",
            "Alpine.trk = Tr_RouteFile (\r\n\tName ( \"Alpine Line\" )\r\n)\r\n",
            "PATHS/New.pat = new pat",
            "PATHS/Run.pat = shipped path",
            "SHAPES/signal.s = stock signal",
            "Sorvane-loaded.bk = "
            "[Current]\r\nLoaded=Alpine\r\nLoadId=<id>\r\n[Placed]\r\n1=\"44,alpine.trk\"\r\n"
            "2=\"11,tiles\\-1.t\"\r\n3=\"12,world\\w-1.w\"\r\n4=\"12,textures\\track.ace\"\r\n"
            "5=\"15,tsection.dat\"\r\n[Lent]\r\n1=\"Saves,16,39f50b84,Kobenhavn run.txt\"\r\n"
            "2=\"Saves,3,7a6c86f1,one.sav\"\r\n3=\"Saves,3,11ca8a66,two.sav\"\r\n"
            "4=\"Activities,7,a5b1c998,New.act\"\r\n5=\"Activities,10,39c6a5ca,Run.act\"\r\n"
            "6=\"Paths,7,8a63625d,New.pat\"\r\n7=\"Paths,12,122dcaf0,Run.pat\"\r\n",
            "TEXTURES/hv-bak-track.ace = stock track",
            "TEXTURES/track.ace = alpine track",
            "TILES/-1.t = alpine tile",
            "WORLD/user.w = user's",
            "WORLD/w-1.w = alpine world",
            "hv-bak-tsection.dat = stock tsection",
            "tsection.dat = alpine tsection",
        }));
    // Alpine's saves return into the slot's saves folder, not only into the library.
    EXPECT_EQ(contents(m_simulator.nativePath("SAVES/Sorvn-route")), AlpineSaves);
    EXPECT_EQ(loaded(), "Alpine");
}

// Alpine with entry names in Czech, Cyrillic and Japanese, one of them over
// a file the slot already holds (named in other capitals), on a simulator
// installed in a folder named in those scripts too: the undo lists keep
// every name as it was placed, so loading Bravo takes all of Alpine's files
// out of the slot and puts the slot's own file back.
class ForeignNamesLoadTest : public LoadScenarioTest {
protected:
    ForeignNamesLoadTest()
        : LoadScenarioTest("Hry\\Železniční simulátor Поезд 鉄道")
    {
        // One foreign entry, Вокзал.s, is meant to land on the file that station() names in other
        // capitals.
        putProgramFile("downloaded_routes/Alpine.zip",
            alpine()
                .file("alpine/world/Žilina.w", "zilina")
                .file("alpine/shapes/Вокзал.s", "vokzal")
                .file("alpine/shapes/駅.s", "eki")
                .build());
    }

    // Written in capitals, so the slot's own file differs from Alpine's entry only by case.
    QString station() const { return slot() + "\\SHAPES\\ВОКЗАЛ.s"; }
};

TEST_F(ForeignNamesLoadTest, EveryFileOfAlpineIsUndoneAtTheNextLoad)
{
    importAndSetUp();
    put(station(), "slot's own");
    loadAndDriveAlpine();
    // Alpine's entry replaced the slot's file, whose copy is the hv-bak-ВОКЗАЛ.s checked below.
    ASSERT_EQ(bytes(station()), std::optional<QByteArray>("vokzal"));
    const QStringList placed = undoList(UndoLists::currentFile());
    for (const QString& line : inSlot({ "world\\žilina.w", "shapes\\вокзал.s", "shapes\\駅.s" }))
        EXPECT_TRUE(placed.contains(line)) << line.toStdString();
    EXPECT_EQ(undoList(UndoLists::defaultFile()),
        inSlot({ "textures\\hv-bak-track.ace", "hv-bak-tsection.dat", "shapes\\hv-bak-ВОКЗАЛ.s" }));

    ASSERT_EQ(load("Bravo").outcome, LoadPass::Outcome::Finished);

    // The slot must match a plain Bravo load plus the slot's own station file put back; the sort
    // matches the ordered listing slotContents gives.
    Contents expected = SlotWithBravo;
    expected.append("SHAPES/ВОКЗАЛ.s = slot's own");
    expected.sort();
    EXPECT_EQ(slotContents(), expected);
    EXPECT_EQ(loaded(), "Bravo");
}

TEST_F(LoadScenarioWithExtrasTest, ConsistsScriptAndTerrainFollowAlpineOutOfTheSlotAndBack)
{
    importAndSetUp();
    ASSERT_EQ(
        ReadINI("Alpine", "Script", "none", ProgramFolder::settingsFolder() + "\\scripts.ini"), "Alpine");
    put(horn(), "stock horn");
    // Cleared first, so only the load can set it again.
    ProgramState::current().ConsistInstalled = false;

    loadAndDriveAlpine();
    EXPECT_TRUE(ProgramState::current().ConsistInstalled);
    EXPECT_EQ(bytes(consist("Alpine Express.con")), std::optional<QByteArray>("alpine express"));
    // The simulator's Shared.con is kept, not replaced by Alpine's.
    EXPECT_EQ(bytes(consist("Shared.con")), std::optional<QByteArray>("simulator's shared"));
    EXPECT_EQ(bytes(horn()), std::optional<QByteArray>("alpine horn"));
    EXPECT_EQ(bytes(hornBackup()), std::optional<QByteArray>("stock horn"));
    // Tiles written while Alpine is in the slot, named as Alpine's terrain list.
    for (const QString& name : AlpineTerrain)
        put(tile(name), name.toUtf8());

    ASSERT_EQ(load("Bravo").outcome, LoadPass::Outcome::Finished);
    // Loading Bravo caches the tile names under Alpine and deletes the tiles from the slot.
    EXPECT_EQ(cachedNames("Alpine"), AlpineTerrain);
    for (const QString& name : AlpineTerrain)
        EXPECT_FALSE(exists(tile(name))) << name.toStdString();
    EXPECT_EQ(bytes(horn()), std::optional<QByteArray>("stock horn"));
    // With the stock horn back in place, its backup is gone.
    EXPECT_FALSE(exists(hornBackup()));

    ASSERT_EQ(load("Alpine").outcome, LoadPass::Outcome::Finished);
    for (const QString& name : AlpineTerrain)
        EXPECT_EQ(bytes(tile(name)), std::optional(name.toUtf8())) << name.toStdString();
    EXPECT_EQ(bytes(horn()), std::optional<QByteArray>("alpine horn"));
    EXPECT_EQ(bytes(hornBackup()), std::optional<QByteArray>("stock horn"));
    EXPECT_EQ(bytes(consist("Shared.con")), std::optional<QByteArray>("simulator's shared"));
}

} // namespace
