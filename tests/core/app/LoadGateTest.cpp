/*
 * Table tests for LoadGate::decide. The fixture builds a simulator that is ready to load. Each
 * GateCase spoils one thing in it, calls decide with a caption and whether train.exe was found,
 * and then compares several results with the row: the outcome, the flash target, the texts to
 * show, the route name to load, ProgramState's LoadZip, and whether the gate created two simulator
 * folders. Each row runs as its own named test.
 */
#include "core/app/LoadGate.h"
#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/ProgramState.h"
#include "support/FlashTarget.h"
#include "support/InstalledProgramTest.h"
#include "support/RowName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

using LoadGate::Outcome;

// The Temp name the fixture's index gives the selected route; rows use it both as the caption and
// as the expected route name to load.
const QString AlpinePass = QStringLiteral("Alpine Pass");
const QString NoRoute = LibraryIndex::NoRouteLoaded;

// What one case spoils in the ready fixture.
class GateFixture;
using Arrange = std::function<void(GateFixture&)>;

// One row of the table: an arrangement applied after the fixture is built, the two inputs to
// decide, and everything decide is expected to report or leave behind.
struct GateCase {
    const char* name;
    Arrange arrange;
    QString caption; // lblRouteName
    bool trainExeFound;
    Outcome outcome;
    // Expected flash target afterwards; nullptr means the gate must leave it at "load", the value
    // the test sets before deciding.
    const char* flash; // nullptr: FlashTarget left as it was
    bool showsNoRoute; // lblRouteName := "No route loaded.", lblLoaded := ""
    // Expected ProgramState LoadZip: "Alpine" in rows where the gate reached the stored selection,
    // empty in rows that stop before it.
    QString loadZip;
    std::optional<QString> loadRouteName;
};

// Lets gtest print a failing row by its name rather than by its bytes.
void PrintTo(const GateCase& c, std::ostream* out)
{
    *out << c.name;
}

// Ready to load: two routes in the library, Alpine selected in the index
// with an activity of its own, train.exe recorded and the slot built.
class GateFixture : public InstalledProgramTest, public ::testing::WithParamInterface<GateCase> {
public:
    GateFixture()
    {
        ProgramFolderTree::createFolders();
        settings("Yes", m_simulator.path());
        // Loaded=No Data! means no route is loaded; Zip=Alpine and Temp=Alpine Pass are the
        // selected route's key and name.
        putIndex("[Current]\r\nLoaded=No Data!\r\nZip=Alpine\r\nTemp=Alpine Pass\r\n");
        putProgramFile("routes/Alpine.svz", "PK");
        putProgramFile("routes/Coastal.svz", "PK");
        putProgramFile("routes/activities/activities/Alpine/a.act");
        // The SHAPES folder is what makes LoadSlot::isSetUp report the slot as built.
        QDir().mkpath(m_simulator.nativePath("ROUTES/Sorvn-route/SHAPES"));
    }

    using InstalledProgramTest::m_simulator;
    using InstalledProgramTest::programFile;
    using InstalledProgramTest::putProgramFile;

    // A null train.exe leaves the key out.
    void settings(const char* trainExe, const QString& path) const
    {
        // Writes the [TrainSim] section with CRLF line ends. The Train.exe line is added only for
        // a non-null value, so nullptr tests a missing key.
        QByteArray text = "[TrainSim]\r\nPath=" + path.toUtf8() + "\r\n";
        if (trainExe)
            text += QByteArray("Train.exe=") + trainExe + "\r\n";
        putSettings(text);
    }
    void removeProgramFile(const QString& relative) const { QFile::remove(programFile(relative)); }
    void removeSimulatorFolder(const QString& relative) const
    {
        QDir(m_simulator.nativePath(relative)).removeRecursively();
    }
    bool simulatorHas(const QString& relative) const
    {
        return QFileInfo::exists(m_simulator.nativePath(relative));
    }
};

// Shared arrangements: leave the fixture ready, remove Alpine's only activity, or remove both
// archives.
const Arrange Nothing = [](GateFixture&) {};
const Arrange NoLibraryActivities
    = [](GateFixture& f) { f.removeProgramFile("routes/activities/activities/Alpine/a.act"); };
const Arrange EmptyLibrary = [](GateFixture& f) {
    f.removeProgramFile("routes/Alpine.svz");
    f.removeProgramFile("routes/Coastal.svz");
};

// Notes on the rows. Only the exact value "No" refuses, not "no". A relative simulator path counts
// as no simulator. A missing stock route leaves the flash target untouched. A selection without
// its archive still sets LoadZip but names no route. When train.exe was not seen at activation, a
// slot that was never built does not stop the load.
const GateCase Cases[] = {
    { "no train.exe key refuses like No", [](GateFixture& f) { f.settings(nullptr, f.m_simulator.path()); },
        AlpinePass, true, Outcome::NoSimulator, "options", false, {}, {} },
    { "train.exe No", [](GateFixture& f) { f.settings("No", f.m_simulator.path()); }, AlpinePass, true,
        Outcome::NoSimulator, "options", false, {}, {} },
    { "lower-case no does not refuse", [](GateFixture& f) { f.settings("no", f.m_simulator.path()); },
        AlpinePass, true, Outcome::Ready, "", false, "Alpine", AlpinePass },
    { "simulator folder gone",
        [](GateFixture& f) { f.settings("Yes", f.m_simulator.path() + QStringLiteral("\\Gone")); },
        AlpinePass, true, Outcome::NoSimulator, "options", false, {}, {} },
    { "relative simulator folder",
        [](GateFixture& f) { f.settings("Yes", QStringLiteral("Train Simulator")); }, AlpinePass, true,
        Outcome::NoSimulator, "options", false, {}, {} },
    { "stock route missing", [](GateFixture& f) { f.removeSimulatorFolder("ROUTES/USA2"); }, AlpinePass, true,
        Outcome::StockRouteMissing, nullptr, false, {}, {} },
    { "routes but none chosen", Nothing, NoRoute, true, Outcome::NothingChosen, "down", true, {}, {} },
    { "empty library", EmptyLibrary, NoRoute, true, Outcome::EmptyLibrary, "manage", true, {}, {} },
    { "add-routes text with archives", Nothing, LibraryIndex::AddSomeRoutes, true, Outcome::EmptyLibrary,
        "manage", true, {}, {} },
    { "selection without its archive", [](GateFixture& f) { f.removeProgramFile("routes/Alpine.svz"); },
        AlpinePass, true, Outcome::NothingChosen, "down", true, "Alpine", {} },
    { "stale selection in an emptied library", EmptyLibrary, AlpinePass, true, Outcome::EmptyLibrary,
        "manage", true, "Alpine", {} },
    { "no activities anywhere", NoLibraryActivities, AlpinePass, true, Outcome::NoActivities, nullptr, false,
        "Alpine", AlpinePass },
    { "shipped default activities only",
        [](GateFixture& f) {
            f.removeProgramFile("routes/activities/activities/Alpine/a.act");
            // A shipped default activity for Alpine counts, even though the library holds none.
            f.putProgramFile("resources/Do_Not_Delete!/misc_info/default_activities/activities/Alpine/x.txt");
        },
        AlpinePass, true, Outcome::Ready, "", false, "Alpine", AlpinePass },
    { "only a folder where activities go",
        [](GateFixture& f) {
            f.removeProgramFile("routes/activities/activities/Alpine/a.act");
            // A folder with no files in it does not count as an activity.
            QDir().mkpath(f.programFile("routes/activities/activities/Alpine/sub"));
        },
        AlpinePass, true, Outcome::NoActivities, nullptr, false, "Alpine", AlpinePass },
    { "slot never built", [](GateFixture& f) { f.removeSimulatorFolder("ROUTES/Sorvn-route"); }, AlpinePass,
        true, Outcome::NotSetUp, "", false, "Alpine", AlpinePass },
    { "slot never built, train.exe not seen at activation",
        [](GateFixture& f) { f.removeSimulatorFolder("ROUTES/Sorvn-route"); }, AlpinePass, false,
        Outcome::Ready, "", false, "Alpine", AlpinePass },
    { "ready", Nothing, AlpinePass, true, Outcome::Ready, "", false, "Alpine", AlpinePass },
};

} // namespace

TEST_P(GateFixture, DecidesInItsOrder)
{
    const GateCase& c = GetParam();
    c.arrange(*this);
    // No row expects "load", so a row with a null flash proves the gate never changed the target.
    setFlashTarget(QStringLiteral("load")); // a button the gate never names

    const LoadGate::Decision decision = LoadGate::decide({ c.caption, c.trainExeFound });

    EXPECT_EQ(decision.outcome, c.outcome);
    EXPECT_EQ(flashTarget(), c.flash ? QString::fromLatin1(c.flash) : QStringLiteral("load"));
    // A row that shows "no route" expects both texts set (the route name to NoRoute, the loaded
    // text to empty); every other row expects both left unset.
    EXPECT_EQ(decision.routeName, c.showsNoRoute ? std::optional(NoRoute) : std::nullopt);
    EXPECT_EQ(decision.loadedText, c.showsNoRoute ? std::optional(QString()) : std::nullopt);
    EXPECT_EQ(decision.loadRouteName, c.loadRouteName);
    EXPECT_EQ(ProgramState::current().LoadZip, c.loadZip);
    // Folders are created only once the simulator proved a full installation.
    const bool checked = c.outcome != Outcome::NoSimulator && c.outcome != Outcome::StockRouteMissing;
    EXPECT_EQ(simulatorHas("SAVES/Sorvn-route"), checked);
    EXPECT_EQ(simulatorHas("Sorvane_Extras"), checked);
}

// Each test is named after its row's name, through rowTestName.
INSTANTIATE_TEST_SUITE_P(Cases, GateFixture, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<GateCase>& row) { return rowTestName(row.param.name); });
