/*
 * Tests how the main window hands over to other windows, ends the program, opens outside documents
 * and refuses to start when another copy holds its locks. Each test loads windows through Forms,
 * answers message boxes in scripted mode, and checks Forms' list of loaded windows and the
 * fixture's m_processEnds counter of program ends. Single-instance checks work through
 * SingleInstance and SimulatorLock objects placed with ProgramInstance::hold before the main
 * window is shown, since showing it runs the start-up that consults them.
 */
#include "gui/support/MainWindowFixture.h"

#include "core/common/FileSystem.h"
#include "core/common/ProgramState.h"
#include "gui/app/SimulatorLock.h"
#include "gui/app/frmOptions.h"
#include "gui/app/frmWelcome.h"
#include "gui/manager/frmRoutes.h"
#include "gui/support/AnswerWhenShown.h"
#include "gui/support/EndedProcess.h"
#include "gui/support/LockFromAnotherHost.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/NotOpenedMessage.h"
#include "gui/toolkit/SingleInstance.h"
#include "support/FlashTarget.h"
#include "support/FolderFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <functional>
#include <optional>

using namespace LibraryIndex;

namespace {

using NavigationTest = MainWindowFixture;

// A window of the program that nobody sees.
class HiddenForm : public Form { };
// A plain form used only to mark loading order relative to the main window.
class OlderForm : public Form { };

const QString NotFoundText
    = "You must enter the correct path to Train Simulator on the Sorvane Options screen.";

// std::nullopt deletes the key, which stands for a check that never ran.
void writeTrainExe(const std::optional<QString>& value)
{
    if (value) {
        WriteINI("TrainSim", "Train.exe", *value, ProgramFolder::settingsFile());
    } else {
        DeleteINIKey("TrainSim", "Train.exe", ProgramFolder::settingsFile());
    }
}

// Only an exact "No" or a missing key refuses; "no" in lower case lets Manage through, so the
// comparison is case-sensitive.
TEST_F(NavigationTest, ManageIsRefusedUnlessTheSettingsSayTrainExeWasFound)
{
    const struct {
        const char* label;
        std::optional<QString> trainExe;
        bool refused;
    } cases[] = {
        { "not found", QString("No"), true },
        { "never checked", std::nullopt, true },
        { "another spelling", QString("no"), false },
        { "found", QString("Yes"), false },
    };
    ProgramState::current().TrainSimPath = "D:\\Games\\Train Simulator";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MessageBox::reset();
        MessageBox::setScripted(true);
        writeTrainExe(c.trainExe);
        setFlashTarget("load");
        // QPointer, so a window deleted after a successful Manage shows as null rather than
        // dangling.
        const QPointer<frmMain> main = loadMain();
        // Starts both timers and lights Load, so each branch shows what Manage does to them.
        main->TimerChecker->start();
        main->TimerFlashOn->start();
        main->btnLoad->setFace("loadover");

        main->btnManage_Click();

        if (c.refused) {
            ASSERT_EQ(MessageBox::shown().size(), 1);
            const MessageBox::Shown box = MessageBox::shown().first();
            EXPECT_EQ(box.text, NotFoundText);
            EXPECT_EQ(box.title, "Train Simulator not found!");
            EXPECT_EQ(box.buttons, MessageBox::Buttons::Ok);
            EXPECT_EQ(box.icon, MessageBox::Icon::None);
            EXPECT_EQ(flashTarget(), "options");
            // A refusal stops the checker, so Load no longer asks to blink over the new "options"
            // hint.
            EXPECT_FALSE(main->TimerChecker->isActive()) << "Load stops asking to blink";
            EXPECT_TRUE(main->isLoaded());
            EXPECT_EQ(Forms::find<frmRoutes>(), nullptr);
            main->unload();
        } else {
            EXPECT_TRUE(MessageBox::shown().isEmpty());
            EXPECT_EQ(flashTarget(), "");
            EXPECT_EQ(main->btnLoad->faceName(), "loadoff");
            // Going on to the Route Manager stops both blink phases and rests Load.
            EXPECT_FALSE(main->TimerFlashOn->isActive() || main->TimerFlashOff->isActive());
            EXPECT_FALSE(main->isLoaded());
            auto* routes = Forms::find<frmRoutes>();
            ASSERT_NE(routes, nullptr);
            EXPECT_EQ(routes->trainSimPath(), ProgramState::current().TrainSimPath);
            EXPECT_TRUE(routes->isVisible());
            EXPECT_EQ(Forms::loaded(), QList<Form*> { routes });
            routes->unload();
        }
        // Flushes posted events and pending deletions, so the windows from this round are gone
        // before the next one loads.
        processPendingEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(NavigationTest, ManageWaitsForTheWelcomeWhileTheLoadSlotIsNotSetUp)
{
    addRoute("alpine", "Zermatt Line");
    frmMain* main = Forms::load<frmMain>();
    QString flashWhileAsked;
    QString optionsFaceWhileAsked;
    // Starts true, so a handler that never ran cannot pass the check that it saw the checker
    // stopped.
    bool checkerWhileAsked = true;
    AnswerWhenShown<frmWelcome> decline(&frmWelcome::btnCancel, [&](frmWelcome&) {
        flashWhileAsked = flashTarget();
        optionsFaceWhileAsked = main->btnOptions->faceName();
        checkerWhileAsked = main->TimerChecker->isActive();
    });
    main->showModeless();
    processPendingEvents();
    ASSERT_TRUE(main->trainExeFound());
    ASSERT_EQ(decline.answers(), 1) << "the start-up offered the welcome";
    // Lights Options by hand with the blink stopped, so the values seen while the welcome is up
    // show that Manage cleared them.
    main->TimerFlashOn->stop();
    setFlashTarget("options");
    main->btnOptions->setFace("optionsover");

    main->btnManage_Click();

    // The welcome is offered a second time although it was declined at start-up.
    EXPECT_EQ(decline.answers(), 2) << "offered again although it was declined";
    EXPECT_TRUE(main->isLoaded());
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_EQ(Forms::find<frmRoutes>(), nullptr);
    EXPECT_FALSE(checkerWhileAsked);
    EXPECT_EQ(flashWhileAsked, "");
    EXPECT_EQ(optionsFaceWhileAsked, "optionsoff");

    // Building the slot's SHAPES folder sets the slot up, so the second click goes straight to the
    // Route Manager.
    m_temp.createFolder(
        "prefix/drive_c/Program Files/Microsoft Games/Train Simulator/ROUTES/Sorvn-route/SHAPES");
    main->btnManage_Click();
    EXPECT_FALSE(main->isLoaded());
    auto* routes = Forms::find<frmRoutes>();
    ASSERT_NE(routes, nullptr);
    EXPECT_EQ(routes->trainSimPath(), m_simulator.path());
}

TEST_F(NavigationTest, OptionsTakeThePlaceOfTheMainWindowWithTheSimulatorFolder)
{
    ProgramState::current().TrainSimPath = "D:\\Games\\Train Simulator";
    frmMain* main = loadMain();
    main->btnOptions_Click();
    EXPECT_FALSE(main->isLoaded());
    auto* options = Forms::find<frmOptions>();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->txtTSPath->text(), ProgramState::current().TrainSimPath);
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(Forms::loaded(), QList<Form*> { options });
}

TEST_F(NavigationTest, ExitClosesEveryWindowIncludingHiddenOnes)
{
    frmMain* main = loadMain();
    // Loaded but never shown, so Exit must close windows that are not visible too.
    Forms::load<HiddenForm>();
    Forms::load<OlderForm>()->showModeless();

    main->btnExit_Click();

    EXPECT_EQ(Forms::count(), 0);
    // The process end is counted only after the click returns, and here it is called directly.
    EXPECT_EQ(m_processEnds, 0) << "the program ends when the click returns, not in the middle of it";
}

TEST_F(NavigationTest, MainWindowGoingAwayTakesOnlyTheWindowsOpenedAfterIt)
{
    // Loaded before the main window, so it outlives the main window's unload, while the HiddenForm
    // loaded after it goes.
    auto* older = Forms::load<OlderForm>();
    frmMain* main = loadMain();
    Forms::load<HiddenForm>();

    main->unload();

    EXPECT_EQ(Forms::loaded(), QList<Form*> { older });
    EXPECT_EQ(m_processEnds, 0);
}

// Help, a route's document and the support page open through the desktop;
// what does not open is named in one form, so that the user can open it by
// hand.
TEST_F(NavigationTest, OpeningsNameWhatDidNotOpen)
{
    addRoute("coast", "Coastal Run");
    const QString help = m_temp.nativePath("program/resources/files/help.html");
    const QString document = m_temp.nativePath("program/routes/route_info/coast/map.gif");
    // Sets the caption to the route's title so the info list offers its documents; clicking the
    // first row opens map.gif.
    const auto openDocument = [](frmMain& main) {
        main.lblRouteName->setText("Coastal Run");
        main.btnInfo_Click();
        const QPoint first = main.infoList->visualItemRect(main.infoList->item(0)).center();
        sendMouse(main.infoList->viewport(), QEvent::MouseButtonPress, first, Qt::LeftButton);
    };
    const auto openHelp = [](frmMain& main) { main.btnHelp_Click(); };
    // The support page is opened from the Options window, not from the main window.
    const auto openSupport = [](frmMain&) { Forms::load<frmOptions>()->goToWebPage_Click(); };
    const QString support = "https://www.olvantis.com/sorvane/support";
    const struct {
        const char* what;
        std::function<void(frmMain&)> open;
        bool there;
        bool openerTakes;
        QStringList opened;
        QString notOpened;
    } cases[] = {
        { "help", openHelp, true, true, { help }, {} },
        { "help no program opens", openHelp, true, false, { help }, help },
        { "help that is not there", openHelp, false, true, {}, help },
        { "a route's document", openDocument, true, true, { document }, {} },
        { "a route's document no program opens", openDocument, true, false, { document }, document },
        { "the support page the browser refuses", openSupport, true, false, { support }, support },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the help file is removed each round; once created, the document stays.
        QFile::remove(help);
        if (c.there) {
            m_temp.createFile("program/resources/files/help.html", "<html></html>");
            m_temp.createFile("program/routes/route_info/coast/map.gif", "doc");
        }
        m_opened.clear();
        MessageBox::reset();
        MessageBox::setScripted(true);
        // Decides whether the fixture's opener reports success for this round.
        m_openerTakes = c.openerTakes;

        c.open(*loadMain());

        EXPECT_EQ(m_opened, c.opened);
        EXPECT_EQ(MessageBox::shownTexts(),
            c.notOpened.isEmpty() ? QStringList() : QStringList { NotOpenedMessage::text(c.notOpened) });
        // Unloads from the last window to the first until none is left.
        while (Forms::count() > 0)
            Forms::at(Forms::count() - 1)->unload();
    }
}

// The copy already running holds the program-folder lock, so the second copy shows one message,
// asks once for the program to end, and creates no index, routes folder or settings change.
TEST_F(NavigationTest, ASecondCopyOnlySaysItIsAlreadyRunning)
{
    SingleInstance running(m_program.path());
    ASSERT_EQ(running.tryLock(), SingleInstance::Claim::Held);
    SingleInstance second(m_program.path());
    // Makes the program use the second, unclaimed lock as its own.
    ProgramInstance::hold(&second);
    const auto settingsBefore = FileSystem::readFile(ProgramFolder::settingsFile());

    frmMain* main = Forms::load<frmMain>();
    main->showModeless();
    processPendingEvents();

    EXPECT_EQ(MessageBox::shownTexts(), QStringList { "Sorvane is already running." });
    EXPECT_EQ(MessageBox::shown().first().title, "Sorvane");
    EXPECT_EQ(m_processEnds, 1);
    EXPECT_FALSE(FileSystem::exists(index()));
    EXPECT_FALSE(FileSystem::exists(program("\\routes")));
    EXPECT_EQ(FileSystem::readFile(ProgramFolder::settingsFile()), settingsBefore);
}

// The first copy holds the simulator from the test's own folder; the second
// runs from the fixture's program folder, or from the same one as the first.
TEST_F(NavigationTest, ASecondCopyOnTheSameSimulatorSaysWhoHoldsItAndChangesNothing)
{
    const QString simulatorHeld = "The Train Simulator in\r\n\r\nC:\\Program Files\\Microsoft Games\\Train "
                                  "Simulator\r\n\r\nis in use by ";
    const QString onlyOne = "\r\n\r\nOnly one Sorvane at a time can work on a simulator. Please close that "
                            "one, then start this one again.";
    // Who holds the simulator first: a copy from another program folder, a copy from this same
    // folder (which also holds the program lock), or a lock written by a process the system cannot
    // name.
    enum class First { OtherFolder, SameFolder, Unnamed };
    const struct {
        const char* label;
        First first;
        QString text;
    } cases[] = {
        { "another program folder", First::OtherFolder,
            simulatorHeld + "the Sorvane started from\r\n\r\n" + QCoreApplication::applicationDirPath()
                + onlyOne },
        { "the same program folder", First::SameFolder, "Sorvane is already running." },
        { "a copy the system does not name", First::Unnamed, simulatorHeld + "another Sorvane." + onlyOne },
    };
    // Set up already, so no welcome; a start-up sweep would take the temporary.
    m_temp.createFolder(
        "prefix/drive_c/Program Files/Microsoft Games/Train Simulator/ROUTES/Sorvn-route/SHAPES");
    // A leftover copy file in the slot; comparing the files below the simulator shows the refused
    // start-up removed nothing.
    m_temp.createFile(
        "prefix/drive_c/Program Files/Microsoft Games/Train Simulator/ROUTES/Sorvn-route/.sorvane-copy-1",
        "x");
    // The executable's file name, written into the foreign lock so it looks like this program's.
    const QString executableName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const auto settingsBefore = FileSystem::readFile(ProgramFolder::settingsFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MessageBox::reset();
        MessageBox::setScripted(true);
        m_processEnds = 0;
        // Only the same-folder case claims the program lock, which turns the message into the
        // plain "already running".
        SingleInstance firstProgramFolder(m_program.path());
        if (c.first == First::SameFolder) {
            ASSERT_EQ(firstProgramFolder.tryLock(), SingleInstance::Claim::Held);
        }
        SimulatorLock firstSimulator;
        // Another machine's copy: its number here is a process the system
        // does not name.
        std::optional<EndedProcess> unnamed;
        if (c.first == First::Unnamed) {
            // EndedProcess supplies the pid written into the lock.
            unnamed.emplace();
            ASSERT_TRUE(writeLockFromAnotherHost(
                m_simulator.nativePath(SimulatorLock::LockFileName), unnamed->pid(), executableName));
        } else {
            ASSERT_TRUE(firstSimulator.claim(m_simulator.path()).held);
        }
        const auto simulatorBefore = filesBelow(m_simulator.nativePath());
        SingleInstance lock(m_program.path());
        SimulatorLock simulator;
        // The copy being started uses these two fresh locks.
        ProgramInstance::hold(&lock, &simulator);

        frmMain* main = Forms::load<frmMain>();
        main->showModeless();
        processPendingEvents();

        EXPECT_EQ(MessageBox::shownTexts(), QStringList { c.text });
        EXPECT_EQ(m_processEnds, 1);
        EXPECT_EQ(filesBelow(m_simulator.nativePath()), simulatorBefore);
        EXPECT_FALSE(FileSystem::exists(index()));
        EXPECT_EQ(FileSystem::readFile(ProgramFolder::settingsFile()), settingsBefore);
        main->unload();
        processPendingEvents();
        // Drops the held locks before this round's lock objects go out of scope at the end of the
        // loop body.
        ProgramInstance::hold(nullptr);
    }
}

TEST_F(NavigationTest, AProgramFolderThatCannotHoldTheLockIsSaidPlainly)
{
    // A plain file where the program folder should be, so the lock cannot be made inside it.
    m_temp.createFile("not-a-folder");
    SingleInstance lock(m_temp.nativePath("not-a-folder"));
    ProgramInstance::hold(&lock);

    frmMain* main = Forms::load<frmMain>();
    main->showModeless();
    processPendingEvents();

    EXPECT_EQ(MessageBox::shownTexts(),
        QStringList { "Sorvane cannot write to its program folder:\r\n\r\n"
            + m_temp.nativePath("not-a-folder")
            + "\r\n\r\nPlease make sure that the folder can be written to, then start Sorvane again." });
    EXPECT_EQ(m_processEnds, 1);
    EXPECT_FALSE(FileSystem::exists(index()));
}

TEST_F(NavigationTest, TheCopyHoldingTheLockRunsItsActivation)
{
    // This copy claims the program lock before start-up, so the start-up runs the full activation.
    SingleInstance running(m_program.path());
    ProgramInstance::hold(&running);
    ASSERT_TRUE(ProgramInstance::claim());
    addRoute("alpine", "Zermatt Line");
    writeCurrent(Loaded, "alpine");
    ProgramState::current().WelcomeDone = true; // answered earlier in this run

    frmMain* main = Forms::load<frmMain>();
    main->showModeless();
    processPendingEvents();

    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_EQ(m_processEnds, 0);
    EXPECT_TRUE(main->trainExeFound());
    EXPECT_EQ(main->lblRouteName->text(), "Zermatt Line");
    EXPECT_EQ(main->lblLoaded->text(), "Currently loaded route");
    // Both the shown and the pending picture come from the loaded route's picture in the routes
    // folder.
    EXPECT_EQ(main->shownPicture(), program("\\routes\\hvalpine.jpg"));
    EXPECT_EQ(main->pendingPicture(), program("\\routes\\hvalpine.jpg"));
    EXPECT_EQ(readCurrent(Zip), "alpine");
}

} // namespace
