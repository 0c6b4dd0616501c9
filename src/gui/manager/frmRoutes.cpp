/*
 * Drives the Route Manager window. It builds the task buttons and a help panel, and wires each
 * button's click and, for five of them, a pointer-over handler that fills the panel with that
 * task's texts. Activation resets the clean and flash state, makes sure the simulator folders
 * exist (unloading every form when they cannot be made) and writes any pending checkup or routes
 * report. Task buttons stop Add Routes from blinking and open the window for their task; the
 * blinker's two timers make Add Routes flash while LibraryArchives::holdsOne() is false.
 */
#include "gui/manager/frmRoutes.h"

#include "core/app/CreateSimFolders.h"
#include "core/app/Layout.h"
#include "core/app/LibraryArchives.h"
#include "core/app/Settings.h"
#include "core/checkup/CheckupReport.h"
#include "core/common/ProgramState.h"
#include "core/common/Shell.h"
#include "core/common/WinPath.h"
#include "core/manager/PackRouteChoice.h"
#include "core/manager/RoutesReport.h"
#include "gui/artwork/Artwork.h"
#include "gui/checkup/frmReportOptions.h"
#include "gui/manager/frmCleanUpNotice.h"
#include "gui/manager/frmPackConfirm.h"
#include "gui/manager/frmZipCheck.h"
#include "gui/toolkit/FolderPicker.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/HandOver.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/NotOpenedMessage.h"
#include "gui/toolkit/UnloadAllForms.h"
#include "gui/toolkit/WindowControls.h"

#include <QLabel>
#include <QTimer>

namespace {

// What the help panel says about one task button.
struct PanelText {
    // head fills the top label; body, note and the footer are joined below it, separated by blank
    // lines.
    const char* head;
    const char* body;
    const char* note;
};

constexpr PanelText CheckupText {
    "Use Checkup to perform a detailed analysis of all of the activities, trains, and consists you have in "
    "Train Simulator.",
    "Running a checkup is a good idea whenever you download new activities or routes.  The resulting report "
    "will let you know about any potential problems.  Once the checkup is completed, click 'View Report' to "
    "see the results.",
    "Note: This operation may take a few minutes depending on how many files you have installed.",
};

constexpr PanelText CleanText {
    "Use Clean if you are having trouble with routes working properly in Train Simulator when loaded from "
    "Sorvane. ",
    "If you've encountered any strange behavior while driving a route in Train Simulator, clicking 'Clean' "
    "may help.  It initiates a full cleansing of the Sorvane files and in most cases will clear up any "
    "problems.  There should not be a need to use the 'Clean' option very often, if at all.",
    "Note:  After cleaning up, you'll have to select and load a route from the main screen.",
};

constexpr PanelText PackText {
    "Use Pack Route to create a Sorvane compatible file from a route that has been previously installed into "
    "Train Simulator.",
    "This is especially useful if you have had to manually install a route or updates to a route.  Click "
    "'Pack Route', and when prompted, simply select the route you want to pack and and click OK.",
    "When the packaging is finished, click 'Add Routes' and the route will then be added to Sorvane.",
};

constexpr PanelText ZipsText {
    "Use Route Files to access your original zip files. ",
    "When Sorvane adds a route, the route's zip file is reconfigured for compatibility.  The original "
    "unmodified zip files are then stored in special folders so that you may make back-ups if you desire.",
    "Note: The original zip files have been separated into appropriate folders for ease of backing up.  "
    "Please read the appropriate info file inside each folder for details on which files they contain.",
};

constexpr PanelText AddRoutesText {
    "Use Add Routes to automatically add all of your downloaded custom routes to Sorvane. ",
    "New route files you download from the Internet should be placed in your 'downloaded_routes' folder.  "
    "When you click 'Add Routes', any route zip files inside this folder will be automatically added to "
    "Sorvane.",
    "Please note:  Some zip files may not be fully compatible with this automatic addition process but may "
    "be added via the 'Pack Route' option if this is the case.",
};

const QString PanelFooter = QStringLiteral("For more info please click 'Help'.");
// Two CR LF pairs leave one blank line between the body, the note and the footer.
const QString LineBreaks = QStringLiteral("\r\n\r\n");

QString programVersion()
{
    // Joins the three build-time version numbers with dots, for example 2, 1 and 0 give "2.1.0";
    // both reports receive this string.
    return QStringLiteral("%1.%2.%3")
        .arg(SORVANE_VERSION_MAJOR)
        .arg(SORVANE_VERSION_MINOR)
        .arg(SORVANE_VERSION_PATCH);
}

// The panel keeps the texts of the last task button the pointer was over.
void showPanel(QLabel* head, QLabel* mid, const PanelText& text)
{
    head->setText(QString::fromLatin1(text.head));
    mid->setText(QString::fromLatin1(text.body) + LineBreaks + QString::fromLatin1(text.note) + LineBreaks
        + PanelFooter);
}

} // namespace

frmRoutes::frmRoutes()
{
    setBackground(Artwork::background(QStringLiteral("frmRoutes")));
    createControls();
    connectControls();
    // The flash timer starts with the window, and TimerFlashOn_Timer decides on each tick whether
    // Add Routes blinks.
    TimerFlashOn->start();
}

void frmRoutes::createControls()
{
    using namespace WindowControls;

    lblInstructHead
        = label(this, "lblInstructHead", { 33, 72, 445, 37 }, QString(), 9.75, true, QColor(255, 255, 192));
    lblInstructMid
        = label(this, "lblInstructMid", { 33, 112, 445, 178 }, QString(), 9.75, true, QColor(202, 202, 255));

    btnClean = imageButton(this, "btnClean", { 504, 49, 117, 34 }, QStringLiteral("cleanoff"),
        QStringLiteral("Perform clean up operation."));
    btnCheckup = imageButton(this, "btnCheckup", { 504, 98, 117, 34 }, QStringLiteral("checkupoff"),
        QStringLiteral("Check for problems."));
    btnZips = imageButton(this, "btnZips", { 504, 147, 117, 34 }, QStringLiteral("zipsoff"),
        QStringLiteral("Browse original route zip files."));
    btnPack = imageButton(this, "btnPack", { 504, 196, 117, 34 }, QStringLiteral("packoff"),
        QStringLiteral("Pack a route that's already installed."));
    cmdAddRoutes = imageButton(this, "cmdAddRoutes", { 504, 231, 117, 34 }, QStringLiteral("addoff"),
        QStringLiteral("Add new routes to Sorvane."));
    btnOK = imageButton(this, "btnOK", { 504, 287, 117, 34 }, QStringLiteral("okoff"),
        QStringLiteral("Back to main screen."));
    btnHelp = imageButton(
        this, "btnHelp", { 28, 287, 117, 34 }, QStringLiteral("helpoff"), QStringLiteral("Need help?"));

    // Both timers belong to m_blinker; only Add Routes is registered with it, so only that button
    // can blink.
    TimerFlashOn = m_blinker.onTimer();
    TimerFlashOff = m_blinker.offTimer();
    m_blinker.setButtons({ { BlinkingButton::Add, cmdAddRoutes } });
}

void frmRoutes::connectControls()
{
    // Each row pairs a button with its click handler and an optional pointer-over handler; nullptr
    // means Help and OK leave the panel unchanged.
    const struct {
        ImageButton* button;
        void (frmRoutes::*click)();
        void (frmRoutes::*pointerOver)();
    } buttons[] = {
        { btnCheckup, &frmRoutes::btnCheckup_Click, &frmRoutes::btnCheckup_MouseMove },
        { btnClean, &frmRoutes::btnClean_Click, &frmRoutes::btnClean_MouseMove },
        { btnPack, &frmRoutes::btnPack_Click, &frmRoutes::btnPack_MouseMove },
        { btnZips, &frmRoutes::btnZips_Click, &frmRoutes::btnZips_MouseMove },
        { cmdAddRoutes, &frmRoutes::cmdAddRoutes_Click, &frmRoutes::cmdAddRoutes_MouseMove },
        { btnHelp, &frmRoutes::btnHelp_Click, nullptr },
        { btnOK, &frmRoutes::btnOK_Click, nullptr },
    };
    for (const auto& entry : buttons) {
        // The member pointer is captured by value, so each lambda still calls its own row's
        // handler after the local array is gone.
        connect(entry.button, &ImageButton::clicked, this, [this, click = entry.click] { (this->*click)(); });
        if (entry.pointerOver) {
            connect(entry.button, &ImageButton::pointerOver, this,
                [this, over = entry.pointerOver] { (this->*over)(); });
        }
    }
    setCloseBoxButton(btnOK);
    connect(TimerFlashOn, &QTimer::timeout, this, [this] { TimerFlashOn_Timer(); });
    connect(TimerFlashOff, &QTimer::timeout, this, [this] { TimerFlashOff_Timer(); });
}

void frmRoutes::activate()
{
    ProgramState& state = ProgramState::current();
    // Each activation clears CleanDone and the flash target, and lets Add Routes blink again until
    // a task button is clicked.
    state.CleanDone = false;
    state.FlashTarget = BlinkingButton::None;
    m_addBlinkAllowed = true;
    centre();
    // When the folders cannot be made, every form is already unloaded, so no report is attempted.
    if (!CreateSimFolders()) {
        return;
    }
    // When both are pending, the checkup report comes before the routes report.
    if (state.CheckupReportPending) {
        ShowCheckupReport();
    }
    if (state.RoutesReportWanted) {
        ShowRoutesReport();
    }
}

bool frmRoutes::CreateSimFolders()
{
    // This window's own copy of the folder: TrainSimPath stays as it is.
    m_simPath = Settings::trainSimPath(QString());
    // Any result other than Ok shows the full-installation message and unloads all forms, passing
    // false.
    if (::CreateSimFolders(m_simPath) == SimFoldersResult::Ok) {
        return true;
    }
    MessageBox::show(FullInstallationRequired);
    UnloadAllForms(false);
    return false;
}

void frmRoutes::taskPrologue()
{
    // Any task button ends the Add Routes blink: the flag blocks it at the next lit tick, and
    // StopFlashing stops the timer and rests the buttons.
    m_addBlinkAllowed = false;
    StopFlashing();
}

void frmRoutes::btnCheckup_Click()
{
    taskPrologue();
    // Clicking Checkup withdraws any report still pending, so activation stops writing it again.
    ProgramState::current().CheckupReportPending = false;
    Forms::load<frmReportOptions>()->showModal();
}

void frmRoutes::btnClean_Click()
{
    taskPrologue();
    Forms::load<frmCleanUpNotice>()->showModal();
}

void frmRoutes::btnPack_Click()
{
    taskPrologue();
    const QString routesFolder = Simulator::routesFolder(m_trainSimPath);
    const QString choice = FolderPicker::choose(
        WinPath::toNative(routesFolder), QStringLiteral("Please select the route you'd like to pack."));
    // judge sees both the routes folder and the picked path. Only Accepted goes on; Refused shows
    // its own text, icon and title, and any other verdict returns silently.
    const PackRouteChoice::Judgement judgement = PackRouteChoice::judge(routesFolder, choice);
    if (judgement.verdict == PackRouteChoice::Verdict::Refused) {
        MessageBox::show(judgement.text, MessageBox::Buttons::Ok,
            judgement.informationIcon ? MessageBox::Icon::Information : MessageBox::Icon::None,
            judgement.title);
    }
    if (judgement.verdict != PackRouteChoice::Verdict::Accepted)
        return;
    auto* confirm = Forms::load<frmPackConfirm>();
    // The confirm window receives the routes folder together with the route name from the
    // judgement.
    confirm->offerRoute({ routesFolder, judgement.routeName });
    confirm->showModal();
}

void frmRoutes::cmdAddRoutes_Click()
{
    taskPrologue();
    Forms::load<frmZipCheck>()->showModal();
}

void frmRoutes::ShowRoutesReport()
{
    const RoutesReport::Result report = RoutesReport::show(programVersion());
    // Shown needs nothing more. A missing record gets its own titled message, a file the shell
    // could not open gets the not-opened message, and an unreadable or unwritten report gets an
    // exclamation with the failure text.
    switch (report.outcome) {
    case RoutesReport::Outcome::Shown:
        return;
    case RoutesReport::Outcome::NoRecord:
        MessageBox::show(RoutesReport::NoListText, MessageBox::Buttons::Ok, MessageBox::Icon::None,
            RoutesReport::NoListTitle);
        return;
    case RoutesReport::Outcome::NotOpened:
        NotOpenedMessage::show(report.file);
        return;
    case RoutesReport::Outcome::RecordUnreadable:
    case RoutesReport::Outcome::NotWritten:
        MessageBox::show(
            RoutesReport::failureText(report), MessageBox::Buttons::Ok, MessageBox::Icon::Exclamation);
        return;
    }
}

// The report is written again at every activation until the Checkup button
// clears the request; it is opened only the first time. A report that could
// not be made is said once, not again at every return to this window.
void frmRoutes::ShowCheckupReport()
{
    const CheckupReport::Result report = CheckupReport::ShowCheckupReport(programVersion());
    switch (report.outcome) {
    case CheckupReport::Outcome::Written:
        return;
    // NoResults and NotOpened leave the request pending, so the next activation tries again.
    case CheckupReport::Outcome::NoResults:
        MessageBox::show(CheckupReport::NoListText, MessageBox::Buttons::Ok, MessageBox::Icon::None,
            CheckupReport::NoListTitle);
        return;
    case CheckupReport::Outcome::NotOpened:
        NotOpenedMessage::show(report.file);
        return;
    case CheckupReport::Outcome::Incomplete:
    case CheckupReport::Outcome::ResultsUnreadable:
    case CheckupReport::Outcome::NotWritten:
        ProgramState::current().CheckupReportPending = false;
        MessageBox::show(
            CheckupReport::failureText(report), MessageBox::Buttons::Ok, MessageBox::Icon::Exclamation);
        return;
    }
}

void frmRoutes::btnZips_Click()
{
    // Opens the folder of original zips through the shell; a failure shows the not-opened message.
    NotOpenedMessage::showIfFailed(Shell::OpenDocument(ProgramFolder::originalZipsFolder()));
}

void frmRoutes::btnHelp_Click()
{
    NotOpenedMessage::showIfFailed(Shell::ShowHelp(ProgramFolder::helpFile(), QStringLiteral("TOC")));
}

void frmRoutes::btnOK_Click()
{
    // This window unloads before the main window loads; if HandOver returns none, nothing is
    // shown.
    unload();
    if (Form* main = HandOver::load(HandOver::Window::Main))
        main->showModeless();
}

// The five pointer-over handlers differ only in the text set they pass to showPanel.
void frmRoutes::btnCheckup_MouseMove()
{
    showPanel(lblInstructHead, lblInstructMid, CheckupText);
}

void frmRoutes::btnClean_MouseMove()
{
    showPanel(lblInstructHead, lblInstructMid, CleanText);
}

void frmRoutes::btnPack_MouseMove()
{
    showPanel(lblInstructHead, lblInstructMid, PackText);
}

void frmRoutes::btnZips_MouseMove()
{
    showPanel(lblInstructHead, lblInstructMid, ZipsText);
}

void frmRoutes::cmdAddRoutes_MouseMove()
{
    showPanel(lblInstructHead, lblInstructMid, AddRoutesText);
}

void frmRoutes::TimerFlashOn_Timer()
{
    // Add Routes blinks only while LibraryArchives::holdsOne() is false and no task has started;
    // otherwise the tick stops the timer and resets FlashTarget, so litPhase receives None.
    if (!LibraryArchives::holdsOne() && m_addBlinkAllowed) {
        ProgramState::current().FlashTarget = BlinkingButton::Add;
    } else {
        StopFlashing();
    }
    m_blinker.litPhase(ProgramState::current().FlashTarget);
}

void frmRoutes::TimerFlashOff_Timer()
{
    // The dark phase uses the target the last lit tick chose, so after StopFlashing it receives
    // None.
    m_blinker.darkPhase(ProgramState::current().FlashTarget);
}

void frmRoutes::StopFlashing()
{
    // Only the on timer is stopped here; later ticks of the off timer pass None as their target.
    TimerFlashOn->stop();
    m_blinker.rest();
    ProgramState::current().FlashTarget = BlinkingButton::None;
}
