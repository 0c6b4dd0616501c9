/*
 * Tests the Route Manager window: what its activation checks and creates, the blink of Add Routes
 * driven by two alternating timers, which buttons end that blink, the help panel texts, desktop
 * opening of route files and help, the reports written on activation, and the way back to the main
 * window. Timer slots and click handlers are called directly so each phase can be checked step by
 * step. The fixture's members answer the import window, the Clean notice and the Checkup options
 * as soon as they appear, so clicking those task buttons returns to the test. returnFromTaskWindow
 * reactivates the manager the way closing a task window does.
 */
#include "gui/support/ScreensFixture.h"

#include "core/app/CreateSimFolders.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "gui/app/frmMain.h"
#include "gui/checkup/frmReportOptions.h"
#include "gui/manager/frmCleanUpNotice.h"
#include "gui/manager/frmInitProg.h"
#include "gui/manager/frmRoutes.h"
#include "gui/support/AnswerWhenShown.h"
#include "gui/support/ClickWhenEnabled.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/NotOpenedMessage.h"
#include "support/FlashTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// A modal window that closes as soon as it is shown: the Route Manager under
// it becomes active again, as after any task window.
class ClosingDialog : public Form {
protected:
    void activate() override { unload(); }
};

class RouteManagerTest : public ScreensFixture {
protected:
    RouteManagerTest() { putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\n"); }

    // Opens the manager through ScreensFixture and returns it after events have settled.
    frmRoutes* open() const { return openRouteManager(); }

    static void returnFromTaskWindow()
    {
        // The dialog unloads itself on activation, so activation goes back to the Route Manager
        // and its activation steps run again.
        Forms::load<ClosingDialog>()->showModal();
        settle();
    }

    // Only the file's presence matters to these tests; its contents are not a real archive.
    void addArchive() const { putProgramFile(QStringLiteral("routes/Alpine.svz"), "PK"); }

    bool simulatorHas(const QString& relativeOnDisk) const
    {
        return QFileInfo::exists(m_simulator.nativePath(relativeOnDisk));
    }

    // Add Routes ends in the import window, which waits for its OK.
    ClickWhenEnabled<frmInitProg> m_importWindowOk { &frmInitProg::btnOK };
    // Clean asks first; these tests decline.
    AnswerWhenShown<frmCleanUpNotice> m_declineClean { &frmCleanUpNotice::btnCancel };
    // The Checkup asks for its options first; these tests cancel.
    AnswerWhenShown<frmReportOptions> m_cancelCheckup { &frmReportOptions::btnCancel };
};

TEST_F(RouteManagerTest, ActivationChecksTheSimulatorWithItsOwnCopyOfTheFolder)
{
    ProgramState::current().CleanDone = true;
    setFlashTarget(QStringLiteral("manage"));
    // State and settings name different folders: the manager must take the settings' folder into
    // its own copy and leave the state's path as it was.
    ProgramState::current().TrainSimPath = QStringLiteral("D:\\Elsewhere");
    auto* routes = open();

    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_FALSE(ProgramState::current().CleanDone);
    EXPECT_EQ(flashTarget(), "");
    EXPECT_TRUE(routes->addBlinkAllowed());
    EXPECT_EQ(routes->simPath(), m_simulator.path());
    EXPECT_EQ(ProgramState::current().TrainSimPath, "D:\\Elsewhere");
    // Activation created these folders inside the simulator.
    EXPECT_TRUE(simulatorHas(QStringLiteral("SAVES/Sorvn-route")));
    EXPECT_TRUE(simulatorHas(QStringLiteral("Sorvane_Extras/swe_objects_1/Textures")));
    EXPECT_EQ(routes->lblInstructHead->text(), "")
        << "the help panel is empty until the pointer visits a task";
    EXPECT_EQ(routes->lblInstructMid->text(), "");
}

TEST_F(RouteManagerTest, PartialInstallationIsRefusedAndNothingIsCreated)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        // Nothing is looked for below the file-system root.
        { "no folder in the settings", [this] { putSettings("[TrainSim]\r\nTrain.exe=Yes\r\n"); } },
        { "USA2 missing",
            [this] {
                putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\n");
                QDir(m_simulator.nativePath(QStringLiteral("ROUTES/USA2"))).removeRecursively();
            } },
        { "two missing",
            [this] {
                QDir(m_simulator.nativePath(QStringLiteral("ROUTES/Europe1"))).removeRecursively();
                QDir(m_simulator.nativePath(QStringLiteral("ROUTES/JAPAN2"))).removeRecursively();
            } },
    };
    for (const auto& c : cases) {
        c.arrange();
        // Reset before each open, so shown() holds only this case's refusal.
        MessageBox::reset();
        MessageBox::setScripted(true);
        open();

        ASSERT_EQ(MessageBox::shown().size(), 1) << c.what;
        const MessageBox::Shown box = MessageBox::shown().first();
        EXPECT_EQ(box.text,
            "You must have a FULL installation of Train Simulator in order to use this program.\r\n\r\n"
            "Sorvane will now close.  Please install the full version of Train Simulator.")
            << c.what;
        EXPECT_EQ(box.title, "Sorvane") << "the program's own title";
        EXPECT_EQ(box.icon, MessageBox::Icon::None);
        // The refused manager unloaded itself, and no other form is open.
        EXPECT_EQ(Forms::count(), 0) << c.what;
        EXPECT_FALSE(simulatorHas(QStringLiteral("SAVES/Sorvn-route"))) << c.what;
        EXPECT_FALSE(simulatorHas(QStringLiteral("Sorvane_Extras"))) << c.what;
    }
}

TEST_F(RouteManagerTest, AddRoutesBlinksWhileTheLibraryIsEmpty)
{
    auto* routes = open();
    // The lit phase sets the flash target and the "addover" face, then hands over to the Off
    // timer.
    routes->TimerFlashOn_Timer();
    EXPECT_EQ(flashTarget(), "add");
    EXPECT_EQ(routes->cmdAddRoutes->faceName(), "addover");
    EXPECT_TRUE(routes->TimerFlashOff->isActive());
    EXPECT_FALSE(routes->TimerFlashOn->isActive());

    // The dark phase puts back "addoff" and arms the On timer again.
    routes->TimerFlashOff_Timer();
    EXPECT_EQ(routes->cmdAddRoutes->faceName(), "addoff");
    EXPECT_TRUE(routes->TimerFlashOn->isActive());
    EXPECT_FALSE(routes->TimerFlashOff->isActive());

    addArchive();
    // With a route in the library the lit phase shows nothing, but it still arms the Off timer, so
    // ticks continue.
    routes->TimerFlashOn_Timer();
    EXPECT_EQ(flashTarget(), "") << "a route in the library stops the blink";
    EXPECT_EQ(routes->cmdAddRoutes->faceName(), "addoff");
    EXPECT_TRUE(routes->TimerFlashOff->isActive()) << "the cycle goes on";
}

TEST_F(RouteManagerTest, TaskButtonsStopTheBlinkButHelpAndRouteFilesDoNot)
{
    const struct {
        const char* button;
        void (frmRoutes::*click)();
        bool stops;
    } cases[] = {
        { "Checkup", &frmRoutes::btnCheckup_Click, true },
        { "Clean", &frmRoutes::btnClean_Click, true },
        { "Pack Route", &frmRoutes::btnPack_Click, true },
        { "Add Routes", &frmRoutes::cmdAddRoutes_Click, true },
        { "Help", &frmRoutes::btnHelp_Click, false },
        { "Route Files", &frmRoutes::btnZips_Click, false },
    };
    for (const auto& c : cases) {
        auto* routes = open();
        // Forces the lit face before each click, so "addoff" afterwards shows that the click
        // turned it off.
        routes->TimerFlashOn_Timer();
        ASSERT_EQ(routes->cmdAddRoutes->faceName(), "addover");

        (routes->*c.click)();
        EXPECT_EQ(routes->addBlinkAllowed(), !c.stops) << c.button;
        EXPECT_EQ(flashTarget(), c.stops ? "" : "add") << c.button;
        EXPECT_EQ(routes->cmdAddRoutes->faceName(), c.stops ? "addoff" : "addover") << c.button;
        // A fresh manager for each button, so one button's effect cannot carry into the next case.
        routes->unload();
        settle();
    }
}

TEST_F(RouteManagerTest, TaskClickWhileTheLitPhaseIsDueEndsTheBlinkForThisVisit)
{
    auto* routes = open();
    ASSERT_TRUE(routes->TimerFlashOn->isActive());
    // Clicked while the On timer is the pending one: both timers stop.
    routes->cmdAddRoutes_Click();
    EXPECT_FALSE(routes->TimerFlashOn->isActive());
    EXPECT_FALSE(routes->TimerFlashOff->isActive());

    returnFromTaskWindow();
    EXPECT_TRUE(routes->addBlinkAllowed()) << "the activation ran again";
    // Blinking is allowed again after the return, but no timer is running, so no blink happens for
    // the rest of this visit.
    EXPECT_FALSE(routes->TimerFlashOn->isActive()) << "nothing restarts the cycle";
    EXPECT_FALSE(routes->TimerFlashOff->isActive());
}

TEST_F(RouteManagerTest, TaskClickWhileTheDarkPhaseIsDueLetsTheBlinkComeBack)
{
    auto* routes = open();
    routes->TimerFlashOn_Timer();
    // After a lit tick the Off timer is pending, and this click leaves it running.
    routes->btnPack_Click();
    ASSERT_TRUE(routes->TimerFlashOff->isActive());

    // The cycle keeps going during the task, but the lit phase shows nothing while the task is on.
    routes->TimerFlashOff_Timer();
    routes->TimerFlashOn_Timer();
    EXPECT_EQ(flashTarget(), "") << "still inside the task: no blink";

    returnFromTaskWindow();
    // Back from the task, the next full cycle blinks again.
    routes->TimerFlashOff_Timer();
    routes->TimerFlashOn_Timer();
    EXPECT_EQ(flashTarget(), "add");
    EXPECT_EQ(routes->cmdAddRoutes->faceName(), "addover");
}

TEST_F(RouteManagerTest, CheckupClearsThePendingCheckupReport)
{
    auto* routes = open();
    ProgramState::current().CheckupReportPending = true;
    // Clean leaves the pending checkup report alone; only Checkup clears it.
    routes->btnClean_Click();
    EXPECT_TRUE(ProgramState::current().CheckupReportPending);
    routes->btnCheckup_Click();
    EXPECT_FALSE(ProgramState::current().CheckupReportPending);
}

TEST_F(RouteManagerTest, HelpPanelExplainsTheLastTaskButtonThePointerVisited)
{
    // Every middle text ends with this CRLF footer; the head texts keep their trailing spaces
    // exactly.
    const QString footer = QStringLiteral("\r\n\r\nFor more info please click 'Help'.");
    const struct {
        void (frmRoutes::*pointerOver)();
        QString head;
        QString mid;
    } cases[] = {
        { &frmRoutes::btnCheckup_MouseMove,
            "Use Checkup to perform a detailed analysis of all of the activities, trains, and consists you "
            "have "
            "in Train Simulator.",
            "Running a checkup is a good idea whenever you download new activities or routes.  The resulting "
            "report will let you know about any potential problems.  Once the checkup is completed, click "
            "'View Report' to see the results.\r\n\r\nNote: This operation may take a few minutes depending "
            "on "
            "how many files you have installed."
                + footer },
        { &frmRoutes::btnClean_MouseMove,
            "Use Clean if you are having trouble with routes working properly in Train Simulator when loaded "
            "from Sorvane. ",
            "If you've encountered any strange behavior while driving a route in Train Simulator, clicking "
            "'Clean' may help.  It initiates a full cleansing of the Sorvane files and in most cases will "
            "clear "
            "up any problems.  There should not be a need to use the 'Clean' option very often, if at all."
            "\r\n\r\nNote:  After cleaning up, you'll have to select and load a route from the main screen."
                + footer },
        { &frmRoutes::btnPack_MouseMove,
            "Use Pack Route to create a Sorvane compatible file from a route that has been previously "
            "installed "
            "into Train Simulator.",
            "This is especially useful if you have had to manually install a route or updates to a route.  "
            "Click 'Pack Route', and when prompted, simply select the route you want to pack and and click "
            "OK."
            "\r\n\r\nWhen the packaging is finished, click 'Add Routes' and the route will then be added to "
            "Sorvane."
                + footer },
        { &frmRoutes::btnZips_MouseMove, "Use Route Files to access your original zip files. ",
            "When Sorvane adds a route, the route's zip file is reconfigured for compatibility.  The "
            "original "
            "unmodified zip files are then stored in special folders so that you may make back-ups if you "
            "desire.\r\n\r\nNote: The original zip files have been separated into appropriate folders for "
            "ease "
            "of backing up.  Please read the appropriate info file inside each folder for details on which "
            "files they contain."
                + footer },
        { &frmRoutes::cmdAddRoutes_MouseMove,
            "Use Add Routes to automatically add all of your downloaded custom routes to Sorvane. ",
            "New route files you download from the Internet should be placed in your 'downloaded_routes' "
            "folder.  When you click 'Add Routes', any route zip files inside this folder will be "
            "automatically "
            "added to Sorvane.\r\n\r\nPlease note:  Some zip files may not be fully compatible with this "
            "automatic addition process but may be added via the 'Pack Route' option if this is the case."
                + footer },
    };
    auto* routes = open();
    // All cases run on one manager, and each pointer visit replaces both texts.
    for (const auto& c : cases) {
        (routes->*c.pointerOver)();
        EXPECT_EQ(routes->lblInstructHead->text(), c.head);
        EXPECT_EQ(routes->lblInstructMid->text(), c.mid);
    }
}

TEST_F(RouteManagerTest, PointerOverAButtonFillsThePanelAndTheTextsStay)
{
    auto* routes = open();
    // The point is in the button's own coordinates; mapToGlobal supplies the matching screen
    // position.
    const QPoint middle(58, 17);
    QMouseEvent move(QEvent::MouseMove, middle, routes->btnPack->mapToGlobal(middle), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(routes->btnPack, &move);
    const QString head = routes->lblInstructHead->text();
    EXPECT_TRUE(head.startsWith("Use Pack Route")) << head.toStdString();

    QMouseEvent background(QEvent::MouseMove, QPoint(10, 10), routes->mapToGlobal(QPoint(10, 10)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Moving over the window's background leaves the last texts in place.
    QCoreApplication::sendEvent(routes, &background);
    EXPECT_EQ(routes->lblInstructHead->text(), head);
}

// What does not open is named in one form, so that the user can open it by
// hand.
TEST_F(RouteManagerTest, RouteFilesAndHelpOpenThroughTheDesktop)
{
    const QString zips = programFile(QStringLiteral("original_zips"));
    const QString help = programFile(QStringLiteral("resources/files/help.html"));
    const struct {
        const char* what;
        void (frmRoutes::*click)();
        bool there;
        bool openerTakes;
        QStringList opened;
        QString notOpened;
    } cases[] = {
        { "Route Files", &frmRoutes::btnZips_Click, true, true, { zips }, {} },
        { "Route Files with no file manager", &frmRoutes::btnZips_Click, true, false, { zips }, zips },
        { "Route Files without its folder", &frmRoutes::btnZips_Click, false, true, {}, zips },
        { "Help", &frmRoutes::btnHelp_Click, true, true, { help }, {} },
        { "Help with no browser", &frmRoutes::btnHelp_Click, true, false, { help }, help },
        { "Help without its page", &frmRoutes::btnHelp_Click, false, true, {}, help },
    };
    // One manager for all cases; the folder and the page are removed and created again before each
    // case.
    auto* routes = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(zips).removeRecursively();
        QFile::remove(help);
        if (c.there) {
            QDir().mkpath(zips);
            putProgramFile(QStringLiteral("resources/files/help.html"), "<html>");
        }
        m_opened.clear();
        MessageBox::reset();
        MessageBox::setScripted(true);
        // Decides what the recording opener returns to the code under test.
        m_openerTakes = c.openerTakes;

        (routes->*c.click)();

        // A target that is missing is never handed to the opener, yet it is named in the message,
        // like a target the opener refuses.
        EXPECT_EQ(m_opened, c.opened);
        EXPECT_EQ(MessageBox::shownTexts(),
            c.notOpened.isEmpty() ? QStringList() : QStringList { NotOpenedMessage::text(c.notOpened) });
    }
}

// The reports the activation writes: one that cannot be made or opened is
// named once, and the requests that wait for it end, so that the Checkup's
// options are free again. A checkup report that was opened is written again
// at the next activation; one that failed is not tried again.
TEST_F(RouteManagerTest, ReportThatCannotBeShownIsNamedOnce)
{
    const QString results = QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/finalreport.ini");
    const QString checkupPage = programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/report.html"));
    const QString checkupRedirect
        = programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/temp.html"));
    const QString routesPage
        = programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/routereport.html"));
    const QString routesRedirect
        = programFile(QStringLiteral("resources/Do_Not_Delete!/misc_info/routereporttemp.html"));
    enum class Report { Checkup, Routes };
    const struct {
        const char* what;
        Report report;
        std::optional<int> failingWrite;
        bool openerTakes;
        bool resultsUnwritten;
        QString message;
        QStringList opened;
        bool rewrittenLater;
    } cases[] = {
        { "checkup report", Report::Checkup, std::nullopt, true, false, {}, { checkupRedirect }, true },
        { "checkup report that cannot be written", Report::Checkup, 1, true, false,
            "The checkup report could not be written to " + checkupPage + ".", {}, false },
        { "checkup report no browser opens", Report::Checkup, std::nullopt, false, false,
            NotOpenedMessage::text(checkupRedirect), { checkupRedirect }, true },
        { "check whose results could not be written", Report::Checkup, std::nullopt, true, true,
            "The check could not be completed: its results could not be written to " + programFile(results)
                + ". Please run Checkup again.",
            {}, false },
        { "routes report that cannot be written", Report::Routes, 1, true, false,
            "The routes report could not be written to " + routesPage + ".", {}, false },
        { "routes report no browser opens", Report::Routes, std::nullopt, false, false,
            NotOpenedMessage::text(routesRedirect), { routesRedirect }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both report records are written again for each case, since a case may consume them.
        putProgramFile(results, "[Problem Activities]\r\n=\r\n");
        putProgramFile(
            QStringLiteral("resources/Do_Not_Delete!/misc_info/routereport.ini"), "[Added routes]\r\n=\r\n");
        // All four pages are removed, so what exists or opens afterwards comes from this case
        // alone.
        for (const QString& page : { checkupPage, checkupRedirect, routesPage, routesRedirect })
            QFile::remove(page);
        ProgramState& state = ProgramState::current();
        // Holds the results path only in the case whose results could not be written; otherwise it
        // is empty.
        state.CheckupResultsUnwritten = c.resultsUnwritten ? programFile(results) : QString();
        // The chained assignment gives all three checkup flags the same value.
        state.CheckupReportPending = state.ViewReportWanted = state.AnalysisRequested
            = c.report == Report::Checkup;
        state.RoutesReportWanted = c.report == Report::Routes;
        m_opened.clear();
        MessageBox::reset();
        MessageBox::setScripted(true);
        m_openerTakes = c.openerTakes;

        frmRoutes* routes = nullptr;
        {
            // The write fault lasts only for this block, so it affects this activation and not the
            // later one.
            std::optional<FileSystem::FailingOperation> fault;
            if (c.failingWrite)
                fault.emplace(FileSystem::Operation::Write, *c.failingWrite);
            routes = open();
        }

        // At most one message, naming the report or page that failed.
        EXPECT_EQ(MessageBox::shownTexts(), c.message.isEmpty() ? QStringList() : QStringList { c.message });
        EXPECT_EQ(m_opened, c.opened);
        // All three waiting requests end, whether the report was shown or not.
        EXPECT_FALSE(state.ViewReportWanted);
        EXPECT_FALSE(state.AnalysisRequested);
        EXPECT_FALSE(state.RoutesReportWanted);

        // Removing the checkup page before reactivating means its existence afterwards shows
        // whether the second activation wrote it again.
        QFile::remove(checkupPage);
        returnFromTaskWindow();
        // The second activation adds no message and opens nothing new.
        EXPECT_EQ(MessageBox::shownTexts().size(), c.message.isEmpty() ? 0 : 1) << "said once";
        EXPECT_EQ(QFileInfo::exists(checkupPage), c.rewrittenLater);
        EXPECT_EQ(m_opened, c.opened) << "opened once";
        routes->unload();
        settle();
    }
}

// Its close box used to end the program instead.
TEST_F(RouteManagerTest, OkAndTheCloseBoxReturnToAFreshMainWindow)
{
    const struct {
        const char* name;
        std::function<void(frmRoutes&)> leave;
    } ways[] = {
        { "OK", [](frmRoutes& routes) { routes.btnOK_Click(); } },
        { "close box", [](frmRoutes& routes) { routes.close(); } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way leaves a fresh manager, which must be gone afterwards with the main window
        // shown.
        way.leave(*open());
        EXPECT_EQ(Forms::find<frmRoutes>(), nullptr);
        ASSERT_NE(Forms::find<frmMain>(), nullptr);
        EXPECT_TRUE(Forms::find<frmMain>()->isVisible());
        // Unloading the main window before the next way keeps Forms::find unambiguous.
        Forms::find<frmMain>()->unload();
    }
}

} // namespace
