#include "support/LoadScenario.h"

#include "core/app/StartupSequence.h"
#include "core/common/Registry.h"
#include "core/common/WinPath.h"
#include "support/ProgramFolderFixture.h"

// One simulator used in turn from two program folders, as a renamed program
// folder and the new one use it: each keeps its own library, index and undo
// lists, and neither can show that the other's load filled the slot. A load
// over the other's slot hands its state back where it can, builds the slot
// afresh and says so once; after each load the slot holds that route and the
// slot's own files only, and no game is lost.
namespace {

ZipBuilder charlie()
{
    return ZipBuilder()
        .file("Charlie.trk", "charlie trk")
        .file("tiles/-3.t", "charlie tile")
        .file("textures/track.ace", "charlie track");
}

class TwoProgramFoldersTest : public LoadScenarioTest {
protected:
    // The second program folder holds Charlie, and names the same simulator.
    TwoProgramFoldersTest()
    {
        const QByteArray stockList = *programBytes("resources/Do_Not_Delete!/misc_info/copyfiles.hvl");
        startFrom(m_second.path());
        ProgramFolderTree::createFolders();
        put(ProgramFolder::settingsFile(),
            "[TrainSim]\r\nPath=" + simulator().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        put(WinPath::join(ProgramFolder::miscInfo(), "copyfiles.hvl"), stockList);
        put(WinPath::join(ProgramFolder::downloadsFolder(), "Charlie.zip"), charlie().build());
        AddRoutesPrePass::run(m_bar);
        ImportRun run(m_bar);
        EXPECT_EQ(ImportPass::run(run).routesFiled, 1);
        startFrom(m_program.path());
    }

    // The program started from that folder: what it knows is its own.
    static void startFrom(const QString& programFolder)
    {
        ProgramState::reset();
        WinPath::clearCache();
        ProgramFolder::set(programFolder);
        Registry::setStoreFile(programFolder + QStringLiteral("/registry.ini"));
        StartupSequence::run({ LibraryIndex::NoRouteLoaded });
    }

    // The slot's files that neither its set-up nor the loaded route put
    // there: none but the stock files, what the program folder's undo lists
    // name (the route's files and the backups of what they replaced), the
    // load's record and the route's state.
    QStringList strayFiles() const
    {
        QSet<QString> own;
        for (const QString& line : StockOnly)
            own.insert(line.section(" = ", 0, 0).toLower());
        for (const QString& list : { UndoLists::currentFile(), UndoLists::defaultFile() }) {
            for (const QString& path : undoList(list))
                own.insert(path.mid(slot().size() + 1).replace('\\', '/').toLower());
        }
        own.insert(LoadSlot::RecordName.toLower());
        QStringList stray;
        for (const QString& line : slotContents()) {
            const QString path = line.section(" = ", 0, 0);
            const QString top = path.section('/', 0, 0).toUpper();
            const bool state = path.contains('/')
                && (top == "ACTIVITIES" || top == "PATHS" || top == "SERVICES" || top == "TRAFFIC");
            if (!state && !own.contains(path.toLower()))
                stray.append(path);
        }
        return stray;
    }

    // The one folder a pass kept unclaimed state in, below the program folder.
    QString unclaimed() const
    {
        const QStringList folders = QDir(WinPath::toNative(Library::unclaimedFolder()))
                                        .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return folders.size() == 1 ? "routes\\unclaimed\\" + folders.first() : QString("<none or several>");
    }

    ProgramFolderFixture m_second { m_temp, QStringLiteral("second program") };
};

TEST_F(TwoProgramFoldersTest, EachLoadLeavesOnlyItsRouteInTheSlotAndKeepsEveryGame)
{
    importAndSetUp();
    loadAndDriveAlpine();

    startFrom(m_second.path());
    EXPECT_EQ(load("Charlie").outcome, LoadPass::Outcome::FinishedUnrecordedKept);
    EXPECT_EQ(m_bar.colour, BarColor::Amber);
    EXPECT_EQ(m_bar.caption(),
        "Finished loading route. The library index named no loaded route: the saved games and activities in "
        "the load slot were moved to "
            + unclaimed() + ". " + LoadPass::RebuiltNote);
    EXPECT_EQ(strayFiles(), QStringList());
    EXPECT_TRUE(exists(slot() + "\\Charlie.trk"));
    EXPECT_EQ(contents(WinPath::toNative(ProgramFolder::file('\\' + unclaimed() + "\\Saves"))), AlpineSaves);
    put(slotSaves() + "\\charlie.sav", "charlie's game");

    startFrom(m_program.path());
    EXPECT_EQ(load("Bravo").outcome, LoadPass::Outcome::FinishedUnrecordedKept);
    EXPECT_TRUE(m_bar.caption().endsWith(". " + LoadPass::RebuiltNote)) << m_bar.caption().toStdString();
    EXPECT_EQ(strayFiles(), QStringList());
    EXPECT_TRUE(exists(slot() + "\\Bravo.trk"));
    // This library cannot tell Charlie's game from one of Alpine's, whose
    // files its undo list names: it is added to Alpine's.
    EXPECT_EQ(alpineLibrary("Saves"), Contents { "charlie.sav = charlie's game" });

    // From here on the slot is this program folder's: swaps replace, green.
    for (const char* key : { "Alpine", "Bravo" }) {
        SCOPED_TRACE(key);
        EXPECT_EQ(load(key).outcome, LoadPass::Outcome::Finished);
        EXPECT_EQ(m_bar.caption(), LoadPass::FinishedCaption);
        EXPECT_EQ(strayFiles(), QStringList());
    }
}

} // namespace
