/*
 * Tests the report options window and the activity check window, both alone and as reached from
 * the Route Manager's Checkup button. The constructor writes settings that point at the fixture's
 * simulator with Train.exe=Yes. AnswerWhenShown objects press a given button on a window type, and
 * m_checkupOk presses the check window's OK after copying the progress bar's final look into
 * m_look. The tests then check the ProgramState request flags, the files in the program folder,
 * the message texts and the pages collected in m_opened.
 */
#include "gui/support/ScreensFixture.h"

#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "gui/checkup/frmActivityCheck.h"
#include "gui/checkup/frmReportOptions.h"
#include "gui/manager/frmCleanUpNotice.h"
#include "gui/manager/frmRoutes.h"
#include "gui/support/AnswerWhenShown.h"
#include "gui/support/ClickWhenEnabled.h"
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/NotOpenedMessage.h"
#include "gui/toolkit/ValueCheckBox.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <optional>

namespace {

// Results is the check's results file; RedirectPage is the page handed to the opener, and
// ReportPage is the report that gets written.
const QString Results = QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/finalreport.ini");
const QString RedirectPage = QStringLiteral("resources/Do_Not_Delete!/misc_info/temp.html");
const QString ReportPage = QStringLiteral("resources/Do_Not_Delete!/misc_info/report.html");

// What the user saw when the run had ended and OK was to be clicked.
struct FinishedLook {
    QString caption;
    // The -1 values and waitCursor=true stay only if the capture never ran, so a check that never
    // reached OK fails the look assertions.
    long colour = -1;
    int value = -1;
    int maximum = -1;
    // Painted in its colour to its right end.
    bool full = false;
    bool waitCursor = true;
};

bool paintedFull(CaptionProgressBar& bar)
{
    // The bar is grabbed as an image, and the rightmost pixel of its top row is compared with the
    // bar colour after conversion from BGR.
    const QImage shot = bar.grab().toImage();
    return shot.pixelColor(shot.width() - 1, 0) == CaptionProgressBar::colorFromBgr(bar.barColor());
}

class CheckupWindowsTest : public ScreensFixture {
protected:
    CheckupWindowsTest()
    {
        putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=Yes\r\n");
    }

    frmReportOptions* openOptions()
    {
        // The window is shown modelessly and events are settled, so the test can go on clicking it
        // without blocking.
        auto* options = Forms::load<frmReportOptions>();
        options->showModeless();
        settle();
        return options;
    }

    static std::pair<int, int> boxes(const frmReportOptions* options)
    {
        return { options->chkTrains->value(), options->chkView->value() };
    }

    static void clickLabel(QLabel* label)
    {
        // Only a release is sent, at (5, 5) inside the label; the tests below expect that alone to
        // act as a click.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &release);
    }

    ClickWhenEnabled<frmActivityCheck> m_checkupOk { &frmActivityCheck::btnOK,
        [this](frmActivityCheck& window) {
            // The capture takes the caption, the colour, value, maximum, whether the bar is filled
            // to its end, and whether the hourglass is still shown.
            m_look = { window.ProgressBar->caption(), window.ProgressBar->barColor(),
                window.ProgressBar->value(), window.ProgressBar->max(), paintedFull(*window.ProgressBar),
                window.cursor().shape() == Qt::WaitCursor };
        } };
    FinishedLook m_look;
};

TEST_F(CheckupWindowsTest, WindowsHaveTheirSizesAndNamedControls)
{
    auto* options = Forms::load<frmReportOptions>();
    auto* checkup = Forms::load<frmActivityCheck>();
    for (QWidget* window : std::initializer_list<QWidget*> { options, checkup })
        EXPECT_EQ(window->size(), QSize(400, 253));
    for (const char* name : { "chkTrains", "chkView", "Label1", "Label2", "btnOK", "btnCancel" })
        EXPECT_NE(options->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    for (const char* name : { "ProgressBar", "btnOK" })
        EXPECT_NE(checkup->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(checkup->ProgressBar->caption(), "Checking activities and consists...");
    EXPECT_FALSE(checkup->btnOK->isEnabled());
    EXPECT_TRUE(checkup->Timer1->isActive());
    EXPECT_EQ(checkup->cursor().shape(), Qt::WaitCursor) << "the hourglass from the start";
    // Only Timer1 drives the check, so loading the window writes no results file.
    EXPECT_FALSE(QFileInfo::exists(programFile(Results))) << "loading alone runs nothing";
}

// The boxes' states as the user walks between them: analysis (1, 2), view
// (0, 1), nothing (0, 0); without a results file both stay grayed.
TEST_F(CheckupWindowsTest, OptionBoxesFollowTheirRules)
{
    auto* required = openOptions();
    // With no results file, analysis is requested and both boxes hold 2; no click on a box or a
    // label moves either one.
    EXPECT_EQ(boxes(required), std::pair(2, 2));
    EXPECT_TRUE(ProgramState::current().AnalysisRequested);
    required->chkTrains->click();
    required->chkView->click();
    clickLabel(required->Label1);
    clickLabel(required->Label2);
    EXPECT_EQ(boxes(required), std::pair(2, 2)) << "nothing can be switched off";
    required->unload();

    // A results file makes the boxes live; the request flag is cleared so that the walk starts
    // with analysis on and view grayed, at (1, 2).
    putProgramFile(Results, "[Problem Activities]\r\n=\r\n");
    ProgramState::current().AnalysisRequested = false;
    auto* options = openOptions();
    const struct {
        const char* click;
        std::function<void()> run;
        std::pair<int, int> after;
    } steps[] = {
        { "start", [] {}, { 1, 2 } },
        { "chkView", [options] { options->chkView->click(); }, { 1, 2 } },
        { "Label1", [options] { clickLabel(options->Label1); }, { 0, 1 } },
        { "Label2", [options] { clickLabel(options->Label2); }, { 0, 0 } },
        { "chkView", [options] { options->chkView->click(); }, { 0, 1 } },
        { "chkView", [options] { options->chkView->click(); }, { 0, 0 } },
        { "chkTrains", [options] { options->chkTrains->click(); }, { 1, 2 } },
        { "chkTrains", [options] { options->chkTrains->click(); }, { 0, 1 } },
        { "Label1", [options] { clickLabel(options->Label1); }, { 1, 2 } },
    };
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(boxes(options), step.after) << step.click;
    }
    // Walking through the boxes never sets the analysis request, not even when the walk ends back
    // at (1, 2).
    EXPECT_FALSE(ProgramState::current().AnalysisRequested);
}

// A previous report that does not open is named, so that the user can open
// it by hand.
TEST_F(CheckupWindowsTest, OkWithoutAnalysisOpensThePreviousReportOrNothing)
{
    putProgramFile(Results, "[Problem Activities]\r\n=\r\n");
    const struct {
        const char* what;
        bool view;
        bool there;
        bool openerTakes;
        bool opened;
        bool named;
    } cases[] = {
        { "view", true, true, true, true, false },
        { "neither", false, true, true, false, false },
        { "view, no browser opens it", true, true, false, true, true },
        { "view, the report is gone", true, false, true, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no redirect page and creates one only when the case needs the
        // report to exist.
        QFile::remove(programFile(RedirectPage));
        if (c.there)
            putProgramFile(RedirectPage, "<html>");
        m_opened.clear();
        MessageBox::reset();
        MessageBox::setScripted(true);
        // m_openerTakes decides whether the opener accepts the page; a page it refuses, or a
        // missing page, is named in a NotOpenedMessage instead.
        m_openerTakes = c.openerTakes;
        ProgramState::current().ViewReportWanted = ProgramState::current().CheckupReportPending = true;
        ProgramState::current().AnalysisRequested = false;
        auto* options = openOptions();
        // Label1 turns analysis off; Label2 then turns view off for the case that wants neither.
        options->Label1_Click();
        if (!c.view)
            options->Label2_Click();
        ASSERT_EQ(boxes(options), std::pair(0, c.view ? 1 : 0));

        options->btnOK_Click();
        settle();

        EXPECT_EQ(m_opened, c.opened ? QStringList { programFile(RedirectPage) } : QStringList());
        EXPECT_EQ(MessageBox::shownTexts(),
            c.named ? QStringList { NotOpenedMessage::text(programFile(RedirectPage)) } : QStringList());
        EXPECT_FALSE(ProgramState::current().ViewReportWanted);
        EXPECT_FALSE(ProgramState::current().CheckupReportPending);
        EXPECT_FALSE(ProgramState::current().AnalysisRequested);
        // OK clears all three request flags and closes every form, whatever was opened.
        EXPECT_EQ(Forms::count(), 0);
    }
}

TEST_F(CheckupWindowsTest, CancelChangesNoRequest)
{
    putProgramFile(Results, "[Problem Activities]\r\n=\r\n");
    ProgramState::current().ViewReportWanted = ProgramState::current().CheckupReportPending = true;
    // Cancel closes the window but leaves the view request and the pending report as they were.
    openOptions()->btnCancel_Click();
    settle();
    EXPECT_TRUE(ProgramState::current().ViewReportWanted);
    EXPECT_TRUE(ProgramState::current().CheckupReportPending);
    EXPECT_EQ(Forms::count(), 0);
}

TEST_F(CheckupWindowsTest, FakeProgressStepsUpToSixteenAndWrapsToFive)
{
    // The check window takes its random source as a function; each call must ask for a value
    // between 1 and 16.
    QList<int> steps { 16, 16, 16, 16, 16, 16, 2, 3 };
    auto* checkup = Forms::load<frmActivityCheck>([&steps](int lo, int hi) {
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 16);
        return steps.takeFirst();
    });
    QList<int> values;
    for (int i = 0; i < 8; ++i) {
        checkup->Timer1_Timer();
        values.append(checkup->ProgressBar->value());
    }
    // Six 16s carry the bar to 96 and a 2 to 98; the 3 that would carry it past the top leaves it
    // at 5 instead.
    EXPECT_EQ(values, (QList<int> { 16, 32, 48, 64, 80, 96, 98, 5 }));
}

// From the Route Manager's Checkup button through the analysis back to the
// Route Manager, which writes the report, opens it once and rewrites it at
// every later activation until Checkup is clicked again. The simulator holds
// no activity, so the last phase leaves the bar nothing to count.
TEST_F(CheckupWindowsTest, CheckupFromTheRouteManagerEndsInTheOpenedReport)
{
    // The options window gets OK as soon as it appears, so the check runs with the default
    // analysis request.
    AnswerWhenShown<frmReportOptions> optionsOk { &frmReportOptions::btnOK };
    auto* routes = Forms::load<frmRoutes>();
    routes->showModeless();
    settle();

    routes->btnCheckup_Click();
    settle();

    EXPECT_EQ(m_look.caption, "Finished!");
    EXPECT_EQ(m_look.colour, 49152);
    EXPECT_EQ(m_look.value, m_look.maximum);
    EXPECT_TRUE(m_look.full);
    EXPECT_FALSE(m_look.waitCursor);
    EXPECT_TRUE(QFileInfo::exists(programFile(ReportPage)));
    // The report is written and RedirectPage is opened once; CheckupReportPending stays set, so
    // later activations can write it again.
    EXPECT_EQ(m_opened, QStringList { programFile(RedirectPage) });
    EXPECT_TRUE(ProgramState::current().CheckupReportPending);
    EXPECT_FALSE(ProgramState::current().ViewReportWanted);
    EXPECT_FALSE(ProgramState::current().AnalysisRequested);
    EXPECT_TRUE(MessageBox::shown().isEmpty());

    ASSERT_TRUE(QFile::remove(programFile(ReportPage)));
    // Declining the clean-up notice brings the Route Manager back, and that activation rewrites
    // the deleted report without opening it again.
    AnswerWhenShown<frmCleanUpNotice> declineClean { &frmCleanUpNotice::btnCancel };
    routes->btnClean_Click();
    settle();
    EXPECT_TRUE(QFileInfo::exists(programFile(ReportPage))) << "written again";
    EXPECT_EQ(m_opened.size(), 1) << "but not opened again";
}

// A check whose results, or whose report, could not be written ends in the
// Route Manager saying so and naming the file; nothing opens, and no request
// is left waiting.
TEST_F(CheckupWindowsTest, CheckupWhoseResultsOrReportCannotBeWrittenSaysSo)
{
    const struct {
        const char* what;
        bool resultsWritable;
        QString caption;
        QString message;
    } cases[] = {
        { "the results cannot be written", false, "Finished, but the results could not be written.",
            "The check could not be completed: its results could not be written to " + programFile(Results)
                + ". Please run Checkup again." },
        { "the report cannot be written", true, "Finished!",
            "The checkup report could not be written to " + programFile(ReportPage) + "." },
    };
    // A folder where the report page goes: no page can be written there.
    ASSERT_TRUE(QDir().mkpath(programFile(ReportPage)));
    AnswerWhenShown<frmReportOptions> optionsOk { &frmReportOptions::btnOK };
    auto* routes = Forms::load<frmRoutes>();
    routes->showModeless();
    settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBox::reset();
        MessageBox::setScripted(true);
        m_opened.clear();

        {
            // The fault makes the first write, and every later one, fail until the block ends, so
            // only this Checkup run is affected.
            std::optional<FileSystem::FailingOperation> fault;
            if (!c.resultsWritable)
                fault.emplace(
                    FileSystem::Operation::Write, 1, FileSystem::FailingOperation::Repeat::FromThenOn);
            routes->btnCheckup_Click();
            settle();
        }

        EXPECT_EQ(m_look.caption, c.caption);
        // The results file exists only in the case where writes were allowed; in both cases a
        // single message names the file that failed.
        EXPECT_EQ(QFileInfo::exists(programFile(Results)), c.resultsWritable);
        EXPECT_EQ(MessageBox::shownTexts(), QStringList { c.message });
        EXPECT_TRUE(m_opened.isEmpty());
        EXPECT_FALSE(ProgramState::current().ViewReportWanted);
        EXPECT_FALSE(ProgramState::current().AnalysisRequested);
        EXPECT_FALSE(ProgramState::current().CheckupReportPending);
    }
}

TEST_F(CheckupWindowsTest, SimulatorNotFoundShowsItsMessageThenTheRouteManagersNoList)
{
    AnswerWhenShown<frmReportOptions> optionsOk { &frmReportOptions::btnOK };
    auto* routes = Forms::load<frmRoutes>();
    routes->showModeless();
    settle();
    // Train.exe=No is written after the Route Manager is already open, so this Checkup run takes
    // the simulator-not-found path.
    putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=No\r\n");

    routes->btnCheckup_Click();
    settle();

    EXPECT_EQ(m_look.caption, "Go to Options...");
    EXPECT_EQ(m_look.colour, 221);
    EXPECT_EQ(m_look.value, m_look.maximum);
    EXPECT_TRUE(m_look.full);
    // The not-found message comes first, then the Route Manager's "No list yet." notice.
    ASSERT_EQ(MessageBox::shown().size(), 2);
    EXPECT_EQ(MessageBox::shown()[0].text,
        "You must enter the correct path to Train Simulator on the Sorvane Options screen.");
    EXPECT_EQ(MessageBox::shown()[0].title, "Train Simulator not found!");
    EXPECT_EQ(MessageBox::shown()[0].icon, MessageBox::Icon::None);
    EXPECT_EQ(MessageBox::shown()[1].text, "No list yet.  Click 'Check Trains' to generate one.");
    EXPECT_EQ(MessageBox::shown()[1].title, "No list yet.");
    EXPECT_FALSE(QFileInfo::exists(programFile(Results)));
    EXPECT_TRUE(m_opened.isEmpty());
}

} // namespace
