/*
 * Runs the Clean window. Activation centres it, picks its message from ProgramState's
 * PermanentMode, disables OK and starts TimerWait. The first tick stops the timer and runs
 * CleanPass, which reports progress through a sink on the progress bar. If the pass reports that a
 * library rebuild started, the window unloads, shows the rebuild window, and opens a fresh Clean
 * window when ProgramState says the rebuild finished. Otherwise OK is enabled; in permanent mode
 * it announces the installation and clears the flag before unloading.
 */
#include "gui/loader/frmCleanUp.h"

#include "core/common/ProgramState.h"
#include "core/loader/CleanPass.h"
#include "gui/artwork/Artwork.h"
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/HandOver.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/WindowControls.h"

#include <QLabel>
#include <QTimer>

namespace {

const QColor Ink(236, 230, 216);

} // namespace

// m_sink is built from ProgressBar, so ProgressBar must be initialised first; the header declares
// ProgressBar before m_sink, which fixes that order.
frmCleanUp::frmCleanUp()
    : lblMessage(WindowControls::label(this, "lblMessage", { 28, 64, 424, 40 }, QString(), 9, false, Ink))
    , ProgressBar(WindowControls::named(new CaptionProgressBar(this), "ProgressBar"))
    , btnOK(WindowControls::imageButton(
          this, "btnOK", { 347, 159, 117, 34 }, QStringLiteral("okoff"), QString()))
    , TimerWait(WindowControls::named(new QTimer(this), "TimerWait"))
    , m_sink(ProgressBar)
{
    setBackground(Artwork::background(QStringLiteral("frmCleanUp")));
    ProgressBar->setGeometry(28, 108, 424, 26);
    // OK stays off until a pass has ended; activate disables it again for each showing.
    btnOK->setEnabled(false);
    TimerWait->setInterval(TimerWaitMs);
    connect(TimerWait, &QTimer::timeout, this, [this] { TimerWait_Timer(); });
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    setCloseBoxButton(btnOK);
}

void frmCleanUp::activate()
{
    centre();
    lblMessage->setText(
        ProgramState::current().PermanentMode ? CleanPass::InstallingMessage : CleanPass::SettingUpMessage);
    btnOK->setEnabled(false);
    TimerWait->start();
}

void frmCleanUp::TimerWait_Timer()
{
    ProgressBar->setCaption(
        ProgramState::current().PermanentMode ? CleanPass::InstallingCaption : CleanPass::OptimizingCaption);
    RunCleanUp();
}

void frmCleanUp::RunCleanUp()
{
    // Stopping the timer first means the wait fires only once per activation, although the timer
    // itself repeats.
    TimerWait->stop();
    const auto repaintWindows = [this] {
        repaint();
        if (Form* main = HandOver::find(HandOver::Window::Main))
            main->repaint();
    };
    const CleanPass::Outcome outcome
        = CleanPass::run(m_sink, { ProgressBar->value(), ProgressBar->max() }, repaintWindows);
    if (outcome == CleanPass::Outcome::RebuildStarted) {
        handOverToRebuild();
        return;
    }
    btnOK->setEnabled(true);
}

// The import window re-imports the kept zips; a new Clean window then cleans
// the slot, and this window's run ends when that chain returns.
void frmCleanUp::handOverToRebuild()
{
    // This window unloads before the rebuild window shows; the RebuildFinished check runs only
    // after the rebuild window's modal showing returns.
    unload();
    if (Form* rebuild = HandOver::load(HandOver::Window::LibraryRebuild))
        rebuild->showModal();
    if (ProgramState::current().RebuildFinished)
        Forms::load<frmCleanUp>()->showModal();
}

void frmCleanUp::btnOK_Click()
{
    ProgramState& state = ProgramState::current();
    if (state.PermanentMode) {
        MessageBox::show(state.RemovedName
            + QStringLiteral(
                " has been permanently installed into Train Simulator and removed from Sorvane."));
        // Clearing PermanentMode makes later showings use the setting-up and optimizing texts
        // instead of the installing ones.
        state.PermanentMode = false;
    }
    unload();
}
