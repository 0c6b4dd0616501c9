#include "AppFixture.h"

#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolderTree.h"
#include "core/app/StartupSequence.h"
#include "core/common/ProgramState.h"
#include "core/common/WinPath.h"
#include "support/FlashTarget.h"
#include "support/FolderBehindLink.h"
#include "support/OtherDiskFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

const QByteArray FreshIndex = "[Current]\r\n"
                              "Loaded=No Data!\r\n"
                              "Temp=No Data!\r\n"
                              "ZIP=You'll have to add some routes!\r\n";

// An index of two filed routes with the given [Current] values.
QByteArray index(const char* loaded, const char* zip, const char* temp)
{
    return QByteArray("[Current]\r\nLoaded=") + loaded + "\r\nZip=" + zip + "\r\nTemp=" + temp
        + "\r\n[Alpine_v2]\r\nName=Alpine Pass\r\n"
          "[Alpine Pass]\r\nZip=Alpine_v2\r\n"
          "[Coastal]\r\nName=Coastal Line\r\n"
          "[Coastal Line]\r\nZip=Coastal\r\n"
          "[Versions]\r\nAlpine Pass=1\r\nCoastal Line=1\r\n";
}

const QString DefaultPicture = QStringLiteral("\\resources\\Do_Not_Delete!\\misc_info\\svdefault.jpg");

class StartupSequenceTest : public AppFixture {
protected:
    // Both as the disk sees them, so that separators and the program
    // folder's spelling do not matter.
    QString onDisk(const QString& path) const { return WinPath::toNative(path); }
    QString programOnDisk(const QString& tail) const { return onDisk(m_program.path() + tail); }
};

TEST_F(StartupSequenceTest, ShowsTheLoadedRouteForEveryStateOfTheIndex)
{
    struct Case {
        const char* name;
        QStringList archives;
        std::optional<QByteArray> indexBefore;
        QString caption; // lblRouteName before the run
        QByteArray indexAfter;
        std::optional<QString> routeName;
        std::optional<QString> loadedText;
        QString picture; // tail after the program folder
        std::optional<QString> pendingPicture;
        QString flash;
    };
    using LibraryIndex::NoRouteLoaded;
    const QString none; // an emptied label or no blink
    const Case cases[] = {
        { "empty library, index of a loaded route", {}, index("Alpine_v2", "Alpine_v2", "Alpine Pass"),
            "Alpine Pass", FreshIndex, std::nullopt, none, DefaultPicture, std::nullopt, "manage" },
        { "empty library, no index", {}, std::nullopt, NoRouteLoaded, FreshIndex, std::nullopt, none,
            DefaultPicture, std::nullopt, "manage" },
        { "no index", { "Alpine_v2" }, std::nullopt, NoRouteLoaded, FreshIndex, std::nullopt, none,
            DefaultPicture, std::nullopt, "down" },
        { "nothing loaded", { "Alpine_v2", "Coastal" }, index("No Data!", "Coastal", "Coastal Line"),
            "Coastal Line", index("No Data!", "Coastal", "Coastal Line"), NoRouteLoaded, none, DefaultPicture,
            std::nullopt, "down" },
        { "loaded route present", { "Alpine_v2", "Coastal" }, index("Alpine_v2", "Coastal", "Coastal Line"),
            "Coastal Line", index("Alpine_v2", "Alpine_v2", "Alpine Pass"), "Alpine Pass",
            CurrentlyLoadedRoute, "\\routes\\hvAlpine_v2.jpg", "\\routes\\hvAlpine_v2.jpg", none },
        { "loaded route's archive gone", { "Coastal" }, index("Alpine_v2", "Coastal", "Coastal Line"),
            "Coastal Line", index("Alpine_v2", "No route loaded.", "No route loaded."), NoRouteLoaded, none,
            DefaultPicture, "\\routes\\hvAlpine_v2.jpg", "down" },
        { "loaded route without a name", { "Nameless" },
            QByteArray("[Current]\r\nLoaded=Nameless\r\nZip=Coastal\r\nTemp=Coastal Line\r\n"),
            "Coastal Line",
            QByteArray("[Current]\r\nLoaded=Nameless\r\nZip=Nameless\r\nTemp=No route loaded.\r\n"),
            NoRouteLoaded, none, "\\routes\\hvNameless.jpg", "\\routes\\hvNameless.jpg", "down" },
        { "error text of the route list", { "Alpine_v2" },
            index("No Data!", "Alpine_v2", "There has been an error.  Please run Cleanup."),
            "There has been an error.  Please run Cleanup.",
            index("No Data!", "Alpine_v2", "No route loaded."), NoRouteLoaded, none, DefaultPicture,
            std::nullopt, "down" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(programFile("routes")).removeRecursively();
        QFile::remove(programFile("resources/Do_Not_Delete!/routes.ini"));
        for (const QString& key : c.archives)
            addArchive(key);
        if (c.indexBefore)
            putIndex(*c.indexBefore);
        WinPath::clearCache();
        ProgramState::reset();

        const StartupOutcome outcome = StartupSequence::run({ c.caption });

        EXPECT_EQ(indexBytes(), c.indexAfter);
        EXPECT_EQ(outcome.routeName, c.routeName);
        EXPECT_EQ(outcome.loadedText, c.loadedText);
        EXPECT_EQ(onDisk(outcome.routePicture), programOnDisk(c.picture));
        const std::optional<QString> pending
            = c.pendingPicture ? programOnDisk(*c.pendingPicture) : QString();
        EXPECT_EQ(outcome.pendingPicture ? onDisk(*outcome.pendingPicture) : QString(), pending.value_or(""));
        EXPECT_EQ(outcome.pendingPicture.has_value(), c.pendingPicture.has_value());
        EXPECT_EQ(flashTarget(), c.flash);
        EXPECT_TRUE(outcome.trainExeFound);

        // Every step tests before it creates or overwrites: a second run
        // leaves the index as the first one did.
        StartupSequence::run({ outcome.routeName.value_or(c.caption) });
        EXPECT_EQ(indexBytes(), c.indexAfter);
    }
}

// A library on a disk that is not mounted is not an empty one: the index keeps
// every name, the numbering and the loaded route. The route's archive cannot
// be seen, so the selection says nothing is loaded, as for a missing archive.
TEST_F(StartupSequenceTest, ALibraryThatCannotBeListedKeepsItsIndex)
{
    QDir(programFile("routes")).removeRecursively();
    ASSERT_TRUE(QFile::link(programFile("unmounted-disk/routes"), programFile("routes")));
    putIndex(index("Alpine_v2", "Coastal", "Coastal Line"));
    WinPath::clearCache();

    StartupSequence::run({ "Coastal Line" });

    EXPECT_EQ(indexBytes(), index("Alpine_v2", "No route loaded.", "No route loaded."));
}

TEST_F(StartupSequenceTest, FirstStartOnTheShippedTree)
{
    ProgramState::current().ZipsSetAside = true;
    const StartupOutcome outcome = StartupSequence::run({ LibraryIndex::NoRouteLoaded });

    const char* folders[] = {
        "original_zips",
        "downloaded_routes",
        "routes",
        "routes/terrain_cache",
        "routes/activities",
        "routes/custom",
        "routes/activities/activities",
        "routes/activities/paths",
        "routes/activities/services",
        "routes/activities/traffic",
        "routes/consists",
        "routes/route_info",
        "routes/route_pics",
        "resources/Do_Not_Delete!/misc_info/trains",
        "resources/temp",
        "resources/ziptemp",
        "resources/ziptemp2",
        "original_zips/Not_Installed",
        "original_zips/bad_zip_files",
        "original_zips/Installed",
        "routes/Saves",
    };
    for (const char* folder : folders)
        EXPECT_TRUE(isProgramFolder(folder)) << folder;
    EXPECT_EQ(indexBytes(), FreshIndex);
    EXPECT_EQ(settingsBytes(),
        QByteArray("[TrainSim]\r\n"
                   "Path=C:\\Program Files\\Microsoft Games\\Train Simulator\r\n"
                   "Train.exe=Yes\r\n"));
    EXPECT_EQ(ProgramState::current().TrainSimPath, m_simulator.path());
    EXPECT_FALSE(ProgramState::current().ZipsSetAside);
    EXPECT_EQ(flashTarget(), "manage");
    EXPECT_EQ(outcome.routeName, std::nullopt);
    EXPECT_EQ(outcome.loadedText, QString());
    EXPECT_TRUE(outcome.welcomeWanted);
}

TEST_F(StartupSequenceTest, WelcomeOnlyForAFoundFullSimulatorWithoutItsLoadSlot)
{
    struct Case {
        const char* name;
        bool trainExe;
        bool slotBuilt;
        bool welcomeDone;
        bool fullInstallation;
        bool welcome;
    };
    const Case cases[] = {
        { "first run", true, false, false, true, true },
        { "load slot built", true, true, false, true, false },
        { "welcome answered in this run", true, false, true, true, false },
        { "simulator not found", false, false, false, true, false },
        { "a stock route missing", true, false, false, false, false },
    };
    const QString usa2 = m_simulator.nativePath("ROUTES/USA2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shapes = m_simulator.nativePath("ROUTES/SORVN-ROUTE/SHAPES");
        c.slotBuilt ? (void)QDir().mkpath(shapes) : (void)QDir(shapes).removeRecursively();
        c.fullInstallation ? (void)QDir().mkpath(usa2) : (void)QDir(usa2).removeRecursively();
        QFile trainExe(m_simulator.nativePath("train.exe"));
        c.trainExe ? (void)trainExe.open(QIODevice::WriteOnly) : (void)trainExe.remove();
        WinPath::clearCache();
        ProgramState::reset();
        ProgramState::current().WelcomeDone = c.welcomeDone;

        const StartupOutcome outcome = StartupSequence::run({ LibraryIndex::NoRouteLoaded });

        EXPECT_EQ(outcome.trainExeFound, c.trainExe);
        EXPECT_EQ(outcome.welcomeWanted, c.welcome);
    }
}

// A run killed while it wrote a whole file, copied one or read an archive
// leaves a temporary where that happened, where a pass of another kind never
// looks: the next start removes every one the program names as its own, in
// the program folder and where the program writes in the simulator, and
// nothing else.
TEST_F(StartupSequenceTest, AStartRemovesTheTemporariesAKilledRunLeft)
{
    putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=Yes\r\n");
    const auto put = [](const QString& nativePath) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(nativePath).path()));
        QFile file(nativePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    const QStringList left {
        m_program.path() + "/original_zips/Installed/.sorvane-copy-Ab12Cd",
        m_program.path() + "/resources/Do_Not_Delete!/.sorvane-write-Cd34Ef",
        m_program.path() + "/resources/Do_Not_Delete!/misc_info/.sorvane-write-Ef56Gh",
        m_program.path() + "/routes/Saves/Bravo/.sorvane-copy-Gh78Ij",
        // A library folder a merge was building.
        m_program.path() + "/routes/activities/paths/.sorvane-copy-Ij90Kl/p.pat",
        m_simulator.nativePath("ROUTES/Sorvn-route/TILES/.~unzip3.tmp"),
        m_simulator.nativePath("SAVES/Sorvn-route/.sorvane-copy-Kl12Mn"),
        m_simulator.nativePath("TRAINS/CONSISTS/.sorvane-copy-Mn34Op"),
    };
    const QStringList kept {
        m_program.path() + "/routes/Saves/Bravo/game.sav",
        m_program.path() + "/routes/Saves/Bravo/.sorvane-notes",
        m_simulator.nativePath("TRAINS/CONSISTS/train.con"),
    };
    for (const QString& file : left + kept)
        put(file);
    WinPath::clearCache();

    StartupSequence::run({ LibraryIndex::NoRouteLoaded });

    for (const QString& file : left)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_program.path() + "/routes/activities/paths/.sorvane-copy-Ij90Kl"));
    for (const QString& file : kept)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

// Where a user keeps folders of the program folder elsewhere, a link in
// each one's place.
struct KeptElsewhere {
    const char* name;
    bool onAnotherDisk;
    QStringList moved; // relative to the program folder
    // A folder that stands in for another: a second link to where that went.
    QString alias = {};
    QString aliasOf = {};
};

void PrintTo(const KeptElsewhere& kept, std::ostream* out)
{
    *out << kept.name;
}

class LinkedFoldersStartupTest : public StartupSequenceTest,
                                 public ::testing::WithParamInterface<KeptElsewhere> {
protected:
    // Moves the folders away and links them back; false when no second
    // file system is there to take them.
    bool keepElsewhere()
    {
        const KeptElsewhere& kept = GetParam();
        ProgramFolderTree::createFolders();
        QString elsewhere = m_temp.nativePath("elsewhere");
        if (kept.onAnotherDisk) {
            if (!m_otherDisk.emplace(m_temp.path()).isValid())
                return false;
            elsewhere = m_otherDisk->path();
        }
        for (const QString& folder : kept.moved)
            EXPECT_TRUE(moveBehindLink(programFile(folder), elsewhere)) << folder.toStdString();
        if (!kept.alias.isEmpty()) {
            EXPECT_TRUE(QDir(programFile(kept.alias)).removeRecursively());
            EXPECT_TRUE(
                QFile::link(QFileInfo(programFile(kept.aliasOf)).symLinkTarget(), programFile(kept.alias)));
        }
        WinPath::clearCache();
        return true;
    }

    std::optional<OtherDiskFolder> m_otherDisk;
};

// A move across disks killed before its rename leaves its copy, as large
// as the download, in the folder it moved into, and a user may keep any
// folder the program writes into on another disk. The start sweeps each of
// them through its link, and only them: a link inside one is no folder of
// the program's.
TEST_P(LinkedFoldersStartupTest, AStartRemovesTheTemporariesBehindTheLinks)
{
    if (!keepElsewhere())
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QStringList left { "downloaded_routes/.sorvane-copy-Ab12Cd", "original_zips/Installed/.~unzip4.tmp",
        "original_zips/Not_Installed/.sorvane-copy-Cd34Ef",
        "original_zips/bad_zip_files/.sorvane-copy-Ef56Gh", "routes/Saves/Bravo/.sorvane-copy-Gh78Ij",
        "routes/activities/paths/.sorvane-copy-Ij90Kl/p.pat" };
    const QStringList kept { "downloaded_routes/Mine.zip", "downloaded_routes/.sorvane-notes",
        "original_zips/Not_Installed/readme.txt", "routes/Saves/Bravo/game.sav",
        "downloaded_routes/linked/.sorvane-copy-Kl12Mn" };
    m_temp.createFolder("outside");
    ASSERT_TRUE(QFile::link(m_temp.nativePath("outside"), programFile("downloaded_routes/linked")));
    for (const QString& file : left + kept)
        putProgramFile(file);
    WinPath::clearCache();

    StartupSequence::run({ LibraryIndex::NoRouteLoaded });

    for (const QString& file : left)
        EXPECT_FALSE(QFileInfo::exists(programFile(file))) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(programFile("routes/activities/paths/.sorvane-copy-Ij90Kl")));
    for (const QString& file : kept)
        EXPECT_TRUE(QFileInfo::exists(programFile(file))) << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kept, LinkedFoldersStartupTest,
    ::testing::Values(KeptElsewhere { "DownloadsZipsAndSavesOnThisDisk", false,
                          { "downloaded_routes", "original_zips", "routes/Saves" } },
        KeptElsewhere { "DownloadsZipsAndSavesOnAnotherDisk", true,
            { "downloaded_routes", "original_zips", "routes/Saves" } },
        KeptElsewhere { "LibraryAndOneFolderForTwoOnAnotherDisk", true,
            { "downloaded_routes", "routes", "original_zips/Not_Installed" }, "original_zips/bad_zip_files",
            "original_zips/Not_Installed" }),
    [](const ::testing::TestParamInfo<KeptElsewhere>& row) { return std::string(row.param.name); });

// Add Routes killed while it extracted a route's pieces leaves the folder it
// made for them empty, under a key the library does not know yet. The start
// removes such a folder, and no folder that holds anything, nor one of a key
// the index lists or whose archive is filed.
TEST_F(StartupSequenceTest, AStartRemovesTheEmptyFoldersOfKeysTheLibraryDoesNotKnow)
{
    putIndex(index("Coastal", "Coastal", "Coastal Line"));
    addArchive("Coastal");
    addArchive("Unnamed");
    const QStringList gone { "routes/activities/activities/Cut", "routes/route_info/Cut",
        "routes/activities/traffic/Other" };
    const QStringList kept { "routes/activities/activities/Coastal", "routes/activities/paths/Unnamed",
        "routes/consists/Cut/inner", "routes/route_pics/Cut" };
    for (const QString& folder : gone + kept)
        ASSERT_TRUE(QDir().mkpath(m_program.path() + '/' + folder));
    putProgramFile("routes/route_pics/Cut/picture.jpg");
    WinPath::clearCache();

    StartupSequence::run({ "Coastal Line" });

    for (const QString& folder : gone)
        EXPECT_FALSE(isProgramFolder(folder)) << folder.toStdString();
    for (const QString& folder : kept)
        EXPECT_TRUE(isProgramFolder(folder)) << folder.toStdString();
}

} // namespace
