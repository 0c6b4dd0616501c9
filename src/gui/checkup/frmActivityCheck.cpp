/*
 * Runs the Checkup analysis inside its activation and shows progress on a captioned bar. A 20 ms
 * timer moves the bar by random steps of 1 to FakeStepMax until the pass stops the timer through
 * the view callback. After that, the pass's phases drive the bar through m_sink. OK is enabled
 * only after the pass returns. Clicking OK turns the request flags into a pending report for the
 * window beneath.
 */
#include "gui/checkup/frmActivityCheck.h"

#include "core/checkup/CheckupPass.h"
#include "core/common/ProgramState.h"
#include "gui/artwork/Artwork.h"
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/WindowControls.h"

#include <QTimer>

namespace {

// Timer1 fires every 20 ms while it runs.
constexpr int Timer1Ms = 20;

} // namespace

frmActivityCheck::frmActivityCheck(RandomStepProgress::RandomSource random)
    : ProgressBar(WindowControls::named(new CaptionProgressBar(this), "ProgressBar"))
    , btnOK(WindowControls::imageButton(
          this, "btnOK", { 267, 206, 117, 34 }, QStringLiteral("okoff"), QString()))
    , Timer1(WindowControls::named(new QTimer(this), "Timer1"))
    , m_sink(ProgressBar)
    , m_fakeProgress(std::move(random), FakeStepMax)
{
    setBackground(Artwork::background(QStringLiteral("frmActivityCheck")));
    ProgressBar->setGeometry(16, 150, 368, 24);
    ProgressBar->setCaption(CheckupPass::DesignCaption);
    // OK, which is also the close box, stays disabled so the window cannot be closed during the
    // pass.
    btnOK->setEnabled(false);
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    setCloseBoxButton(btnOK);
    Timer1->setInterval(Timer1Ms);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();
}

void frmActivityCheck::runPass()
{
    centre();
    CheckupPass::View view;
    view.simulatorNotFound = [] {
        MessageBox::show(CheckupPass::SimulatorNotFoundText, MessageBox::Buttons::Ok, MessageBox::Icon::None,
            CheckupPass::SimulatorNotFoundTitle);
    };
    // Once the pass stops the timer, the random steps no longer overwrite the values the phases
    // send to the bar.
    view.stopFakeProgress = [this] { Timer1->stop(); };
    // repaint draws the window at once, so the bar updates while the pass keeps the event loop
    // busy.
    view.repaint = [this] { repaint(); };
    CheckupPass::run(m_sink, view);
    unsetCursor();
    btnOK->setEnabled(true);
}

void frmActivityCheck::Timer1_Timer()
{
    ProgressBar->setValue(m_fakeProgress.advance());
}

// The Route Manager beneath writes the report at its next activation, and
// opens it when the analysis was asked for with the report to be viewed.
void frmActivityCheck::btnOK_Click()
{
    ProgramState& state = ProgramState::current();
    ProgressBar->setCaption(QStringLiteral("Generating report..."));
    // A report is marked pending only when the analysis was asked for and the report is to be
    // viewed. AnalysisRequested is then cleared whatever the outcome.
    if (state.ViewReportWanted && state.AnalysisRequested)
        state.CheckupReportPending = true;
    state.AnalysisRequested = false;
    unload();
}
