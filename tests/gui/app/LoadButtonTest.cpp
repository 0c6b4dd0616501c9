/*
 * Drives the main window's Load button through the loader windows: a table of gate outcomes, the
 * Load face resting after a finished load, the welcome offered at start-up, the refusal on a
 * partial installation, and a route added in the Route Manager and then loaded. Modal windows are
 * handled by AnswerWhenShown and ClickWhenEnabled helpers, armed before the click and queried
 * after it for how often they acted. The blink timers are stopped once the window is shown, so
 * every blink phase comes from an explicit tick call in the test.
 */
#include "gui/support/LoaderWindowsFixture.h"

#include "core/app/CreateSimFolders.h"
#include "core/app/LoadGate.h"
#include "core/app/StartupSequence.h"
#include "core/common/ProgramState.h"
#include "core/loader/LoadPass.h"
#include "gui/app/frmNoAct.h"
#include "gui/app/frmWelcome.h"
#include "gui/loader/frmCleanUp.h"
#include "gui/loader/frmLoad.h"
#include "gui/manager/frmInitProg.h"
#include "gui/manager/frmRoutes.h"
#include "gui/support/AnswerWhenShown.h"
#include "gui/support/ClickWhenEnabled.h"
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/ImageButton.h"
#include "support/DiskSnapshot.h"
#include "support/FlashTarget.h"
#include "support/RouteZip.h"
#include "support/RowName.h"
#include "support/ZipBuilder.h"

#include <QLabel>

#include <functional>
#include <optional>

namespace {

// The question the click is expected to raise, if any.
enum class Dialog { None, Welcome, NoActivities };

// One row of the gate table. The flags and strings describe the state after the click, or while
// the expected dialog is up.
struct LoadCase {
    const char* name;
    std::function<void(LoaderWindowsFixture&)> arrange;
    // Only set for cases that need a caption; when set, the test also checks that the caption and
    // the loaded label are reset afterwards.
    std::optional<QString> caption; // lblRouteName before the click
    Dialog dialog;
    QString message; // the one message shown, if any
    bool programEnds; // every window unloads
    QString flash; // FlashTarget ("load" before the click) when the click returns, or while the dialog is up
    // True when the click leaves TimerChecker stopped.
    bool checkerStopped;
    // Expected ProgramState LoadZip after the click; empty when nothing is loaded.
    QString loadZip;
};

// Lets googletest name a failing row by its case name instead of dumping its bytes.
void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

// Re-exports fixture members with using so that the table's lambdas, which receive a
// LoaderWindowsFixture&, can cast down to this class and reach them.
class LoadButtonTest : public LoaderWindowsFixture, public ::testing::WithParamInterface<LoadCase> {
public:
    using LoaderWindowsFixture::m_simulator;
    using LoaderWindowsFixture::putProgramFile;
    using LoaderWindowsFixture::putSettings;
    using LoaderWindowsFixture::writeCurrent;

    // Creates the SHAPES folder of the simulator's slot; the "slot never built" row skips it and
    // so meets the welcome.
    void buildSlot() const { m_temp.createFolder(simulator("ROUTES/Sorvn-route/SHAPES")); }
    // Takes away Alpine's a.act, which leads the load into the no-activities question.
    void removeActivities() const { QFile::remove(programFile("routes/activities/activities/Alpine/a.act")); }
};

// The blink's phases come only from the test: a tick of its own would land
// wherever the modal windows happen to be by then.
void stopBlinking(frmMain* main)
{
    // Stops both phases, so a phase only changes when the test calls a tick.
    main->TimerFlashOn->stop();
    main->TimerFlashOff->stop();
}

// Each arrange lambda casts the fixture to LoadButtonTest, which holds because TEST_P runs them on
// one. Example: "train.exe not recorded" writes settings that hold only a Path, so the gate
// reports TrainSimNotFound, the target becomes "options" and the checker stops.
const LoadCase Cases[] = {
    { "train.exe not recorded",
        [](LoaderWindowsFixture& f) {
            auto& t = static_cast<LoadButtonTest&>(f);
            t.buildSlot();
            t.putSettings("[TrainSim]\r\nPath=C:\\Program Files\\Microsoft Games\\Train Simulator\r\n");
        },
        {}, Dialog::None, LoadGate::TrainSimNotFound, false, "options", true, "" },
    { "stock route missing",
        [](LoaderWindowsFixture& f) {
            auto& t = static_cast<LoadButtonTest&>(f);
            t.buildSlot();
            // Removing the stock USA2 route makes the installation partial, which ends the program
            // with FullInstallationRequired.
            QDir(t.m_simulator.nativePath("ROUTES/USA2")).removeRecursively();
        },
        {}, Dialog::None, FullInstallationRequired, true, "load", false, "" },
    { "slot never built", [](LoaderWindowsFixture&) {}, {}, Dialog::Welcome, {}, false, "", true, "Alpine" },
    { "nothing chosen", [](LoaderWindowsFixture& f) { static_cast<LoadButtonTest&>(f).buildSlot(); },
        LibraryIndex::NoRouteLoaded, Dialog::None, {}, false, "down", false, "" },
    { "no activities, loaded anyway with the selection of that moment",
        [](LoaderWindowsFixture& f) {
            auto& t = static_cast<LoadButtonTest&>(f);
            t.buildSlot();
            t.removeActivities();
        },
        {}, Dialog::NoActivities, {}, false, "load", false, "Coastal" },
    { "ready", [](LoaderWindowsFixture& f) { static_cast<LoadButtonTest&>(f).buildSlot(); }, {}, Dialog::None,
        {}, false, "", true, "Alpine" },
};

} // namespace

TEST_P(LoadButtonTest, RunsTheGateAndAnswersItsOutcome)
{
    const LoadCase& c = GetParam();
    // Marks the start-up welcome as answered, so only the click itself can raise the welcome.
    ProgramState::current().WelcomeDone = true; // the start-up's own offer was answered
    frmMain* main = Forms::load<frmMain>();
    main->showModeless();
    processPendingEvents();
    stopBlinking(main);
    c.arrange(*this);
    if (c.caption)
        main->lblRouteName->setText(*c.caption);
    // Every row starts with Load lit and targeted, so each one shows whether the click lets it
    // rest; every surviving row expects "loadoff".
    setFlashTarget("load");
    main->btnLoad->setFace("loadover");
    ASSERT_TRUE(main->TimerChecker->isActive());

    // Captured inside the dialog handlers because the state may change again once the dialog
    // closes.
    QString flashWhileAsked;
    bool checkerWhileAsked = false;
    const auto whileAsked = [&] {
        flashWhileAsked = flashTarget();
        checkerWhileAsked = main->TimerChecker->isActive();
    };
    AnswerWhenShown<frmWelcome> welcome(&frmWelcome::btnCancel, [&](frmWelcome&) { whileAsked(); });
    AnswerWhenShown<frmNoAct> noActivities(&frmNoAct::btnLoad, [&](frmNoAct&) {
        whileAsked();
        // Changes the selection while the question is up; the expected LoadZip "Coastal" shows the
        // load uses the selection current when the question is answered.
        writeCurrent(LibraryIndex::Zip, "Coastal");
    });
    // Clicks OK once it enables, that is, once the load pass ends.
    ClickWhenEnabled<frmLoad> leaveLoad(&frmLoad::btnOK);

    main->btnLoad_Click();
    processPendingEvents();

    EXPECT_EQ(welcome.answers(), c.dialog == Dialog::Welcome ? 1 : 0);
    EXPECT_EQ(noActivities.answers(), c.dialog == Dialog::NoActivities ? 1 : 0);
    EXPECT_EQ(MessageBox::shownTexts(), c.message.isEmpty() ? QStringList {} : QStringList { c.message });
    // When the program ends no window is left, so the remaining checks are skipped.
    if (c.programEnds) {
        EXPECT_EQ(Forms::count(), 0) << "every window unloaded";
        return;
    }
    // Rows with a dialog compare the values captured while it was up, not the ones left
    // afterwards.
    if (c.dialog == Dialog::None) {
        EXPECT_EQ(flashTarget(), c.flash);
        EXPECT_EQ(main->TimerChecker->isActive(), !c.checkerStopped);
    } else {
        EXPECT_EQ(flashWhileAsked, c.flash);
        EXPECT_EQ(checkerWhileAsked, !c.checkerStopped);
    }
    EXPECT_EQ(ProgramState::current().LoadZip, c.loadZip);
    EXPECT_EQ(main->btnLoad->faceName(), "loadoff");
    if (c.caption) {
        EXPECT_EQ(main->lblRouteName->text(), LibraryIndex::NoRouteLoaded);
        EXPECT_EQ(main->lblLoaded->text(), "");
    }
}

// rowTestName builds each test's name from the row's name.
INSTANTIATE_TEST_SUITE_P(Outcomes, LoadButtonTest, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<LoadCase>& row) { return rowTestName(row.param.name); });

// The blink runs on while the load window is up; whatever phase it is in when
// the load ends, the Load button then rests, and nothing lights it again.
TEST_F(LoadButtonTest, TheLoadFaceRestsAfterTheLoad)
{
    ProgramState::current().WelcomeDone = true;
    buildSlot();
    // Writes Alpine.svz holding a single tile file, so the load pass has an archive to unpack.
    ASSERT_TRUE(ZipBuilder::write(
        programFile("routes/Alpine.svz"), ZipBuilder().file("Alpine/Tiles/a.t", "a").build()));
    frmMain* main = Forms::load<frmMain>();
    main->showModeless();
    processPendingEvents();
    stopBlinking(main);

    const struct {
        const char* path;
        bool activities;
    } cases[] = { { "ready", true }, { "through the no-activities question", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Handing the loaded Alpine back empties its library activities.
        if (c.activities)
            putProgramFile("routes/activities/activities/Alpine/a.act");
        else
            removeActivities();
        setFlashTarget("load");
        // A lit tick with target "load" lights the Load button, which the assertion confirms
        // before the click.
        main->TimerFlashOn_Timer();
        ASSERT_EQ(main->btnLoad->faceName(), "loadover");

        AnswerWhenShown<frmNoAct> noActivities(&frmNoAct::btnLoad);
        QString caption;
        // At the moment OK enables, this records the progress caption and fires a lit tick inside
        // the load, so the face must rest even after that late tick.
        ClickWhenEnabled<frmLoad> leaveLoad(&frmLoad::btnOK, [&](frmLoad& load) {
            caption = load.ProgressBarUnzip->caption();
            main->TimerFlashOn_Timer(); // the lit phase, as a tick during the load brings it
        });
        main->btnLoad_Click();
        processPendingEvents();

        EXPECT_EQ(noActivities.answers(), c.activities ? 0 : 1);
        EXPECT_EQ(leaveLoad.clicks(), 1);
        EXPECT_EQ(caption, LoadPass::FinishedCaption);
        EXPECT_EQ(main->btnLoad->faceName(), "loadoff");
        EXPECT_EQ(flashTarget(), "");
        // One more lit tick after the load; with the target cleared, nothing lights.
        main->TimerFlashOn_Timer();
        EXPECT_EQ(main->btnLoad->faceName(), "loadoff") << "the blink does not come back";
    }
}

TEST_F(LoaderWindowsFixture, TheWelcomeAtStartUpSetsUpTheSlotOnOk)
{
    // Armed before the window loads because the start-up raises the welcome while the window is
    // being shown.
    AnswerWhenShown<frmWelcome> accept(&frmWelcome::btnOK);
    ClickWhenEnabled<frmCleanUp> leave(&frmCleanUp::btnOK);
    frmMain* main = Forms::load<frmMain>();

    main->showModeless();
    processPendingEvents();

    EXPECT_EQ(accept.answers(), 1) << "offered once; the rebuilt slot needs no second offer";
    EXPECT_EQ(leave.clicks(), 1);
    EXPECT_TRUE(ProgramState::current().WelcomeDone);
    EXPECT_TRUE(slotRebuilt());
    EXPECT_TRUE(simulatorHas("ROUTES/Sorvn-route/SHAPES"));
    EXPECT_EQ(readCurrent(LibraryIndex::Loaded), LibraryIndex::NoData);
    EXPECT_TRUE(main->isLoaded());
}

// The first run on a simulator without all its stock routes: the set-up is
// not offered, at start-up or by Manage, and Load and Manage say why the
// program ends; nothing was written into the simulator on the way.
TEST_F(LoaderWindowsFixture, APartialInstallationGetsNothingWrittenIntoIt)
{
    // Without a slot the welcome would be due, and without USA2 the installation is partial; the
    // snapshot taken next records the simulator tree so that any write can be detected.
    removeSlot();
    QDir(m_simulator.nativePath("ROUTES/USA2")).removeRecursively();
    const DiskSnapshot simulatorBefore(m_simulator.nativePath());
    const struct {
        const char* button;
        // Member pointer, so each round calls a different button's click slot.
        void (frmMain::*click)();
    } presses[] = { { "Load", &frmMain::btnLoad_Click }, { "Manage", &frmMain::btnManage_Click } };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.button);
        // Reset for each press so that message counts and program state from the Load round do not
        // carry into Manage.
        MessageBox::reset();
        MessageBox::setScripted(true);
        ProgramState::reset();
        AnswerWhenShown<frmWelcome> accept(&frmWelcome::btnOK);
        ClickWhenEnabled<frmCleanUp> leave(&frmCleanUp::btnOK);
        frmMain* main = Forms::load<frmMain>();
        main->showModeless();
        processPendingEvents();
        ASSERT_TRUE(main->trainExeFound());

        (main->*press.click)();
        processPendingEvents();

        EXPECT_EQ(accept.answers(), 0) << "no set-up offered";
        EXPECT_EQ(MessageBox::shownTexts(), QStringList { FullInstallationRequired });
        EXPECT_EQ(Forms::count(), 0) << "the program ends";
        EXPECT_EQ(simulatorBefore.changes(), QStringList());
    }
}

// A download named in quotes, added in the Route Manager, is listed, chosen
// and loaded from the main window, which then shows it as the loaded route.
TEST_F(LoadButtonTest, ARouteDownloadedInQuotesIsChosenAndLoaded)
{
    ProgramState::current().WelcomeDone = true;
    buildSlot();
    // The archive's file name carries quotes around the route name.
    putProgramFile("downloaded_routes/'Charlie'.zip", routeZip("route"));
    ClickWhenEnabled<frmInitProg> leaveImport(&frmInitProg::btnOK);
    auto* routes = Forms::load<frmRoutes>();
    routes->setTrainSimPath(m_simulator.path());
    routes->showModeless();
    processPendingEvents();
    // Adding routes runs the import window, whose OK is clicked once it enables.
    routes->cmdAddRoutes_Click();
    processPendingEvents();
    ASSERT_EQ(leaveImport.clicks(), 1);
    // OK leaves the Route Manager; the main window is then looked up again, not loaded by the
    // test.
    routes->btnOK_Click();
    processPendingEvents();
    frmMain* main = Forms::find<frmMain>();
    ASSERT_NE(main, nullptr);
    stopBlinking(main);

    main->btnRouteList_Click();
    // The list shows the name without its quotes. Hovering the row and pressing Return chooses it
    // before Load is clicked.
    const qsizetype row = itemsOf(main->ListRoutes).indexOf("Charlie");
    ASSERT_GE(row, 0) << itemsOf(main->ListRoutes).join(u'|').toStdString();
    hoverItem(main, int(row));
    main->ListRoutes_KeyDown(Qt::Key_Return);
    AnswerWhenShown<frmNoAct> noActivities(&frmNoAct::btnLoad);
    ClickWhenEnabled<frmLoad> leaveLoad(&frmLoad::btnOK);
    main->btnLoad_Click();
    processPendingEvents();

    EXPECT_EQ(leaveLoad.clicks(), 1);
    EXPECT_EQ(readCurrent(LibraryIndex::Loaded), "Charlie");
    EXPECT_EQ(main->lblRouteName->text(), "Charlie");
    EXPECT_EQ(main->lblLoaded->text(), CurrentlyLoadedRoute);
}
