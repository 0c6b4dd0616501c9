/*
 * Runs the Add Routes import inside a window. Activation shows the duration notice, repaints and
 * calls ImportPass with an ImportRun bound to the bar's sink, plus a callback that starts or stops
 * Timer2. Each Timer2 tick sets the bar from the run's fakeProgress. When the pass says the run
 * was a rebuild for the Clean window, this window unloads at once. Otherwise OK is enabled; it
 * stores the report choice in ProgramState and opens the Route Manager modeless.
 */
#include "gui/manager/frmInitProg.h"

#include "core/common/ProgramState.h"
#include "core/manager/ImportPass.h"
#include "gui/artwork/Artwork.h"
#include "gui/manager/frmRoutes.h"
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/WindowControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int Timer2Ms = 60;
const QColor Ink(236, 230, 216);

} // namespace

// m_run takes m_sink, so the header declares m_sink before m_run to keep this initialiser order
// valid.
frmInitProg::frmInitProg()
    : ProgressBarUnzip(WindowControls::named(new CaptionProgressBar(this), "ProgressBarUnzip"))
    , m_sink(ProgressBarUnzip)
    , m_run(m_sink)
{
    setBackground(Artwork::background(QStringLiteral("frmInitProg")));
    // The wait cursor lasts from construction until the pass ends or the window unloads.
    setCursor(Qt::WaitCursor);
    createControls();
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    setCloseBoxButton(btnOK);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
}

void frmInitProg::createControls()
{
    using namespace WindowControls;

    lblMessage = label(this, "lblMessage", { 28, 64, 424, 40 }, QString(), 9, false, Ink);
    ProgressBarUnzip->setGeometry(28, 108, 424, 26);
    chkReport = named(new QCheckBox(this), "chkReport");
    chkReport->setGeometry(28, 148, 20, 20);
    chkReport->setCheckState(Qt::Checked);
    Label1 = label(this, "Label1", { 52, 148, 400, 20 }, QStringLiteral("Show full report when finished?"),
        10, true, Ink);
    btnOK = imageButton(this, "btnOK", { 347, 199, 117, 34 }, QStringLiteral("okoff"),
        QStringLiteral("Back to Route Manager."));
    btnOK->setEnabled(false);
    Timer2 = named(new QTimer(this), "Timer2");
    Timer2->setInterval(Timer2Ms);
}

void frmInitProg::activate()
{
    lblMessage->setText(DurationNotice);
    centre();
    repaint();
    const ImportPass::Outcome outcome
        = ImportPass::run(m_run, [this](bool on) { on ? Timer2->start() : Timer2->stop(); });
    unsetCursor();
    if (outcome.rebuildHandBack) {
        // The Clean window that asked for the rebuild carries on from here.
        unload();
        return;
    }
    btnOK->setEnabled(true);
}

void frmInitProg::onUnload()
{
    unsetCursor();
}

void frmInitProg::btnOK_Click()
{
    // A partially checked box also counts as wanted; only Unchecked turns the report off.
    ProgramState::current().RoutesReportWanted = chkReport->checkState() != Qt::Unchecked;
    ProgramState::current().ZipsSetAside = false;
    unload();
    Forms::load<frmRoutes>()->showModeless();
}

void frmInitProg::Timer2_Timer()
{
    ProgressBarUnzip->setValue(m_run.fakeProgress.advance());
}
