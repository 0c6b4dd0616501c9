/*
 * Runs the Add Routes pre-pass window. Activation puts up the duration notice, centres and
 * repaints the window, and runs AddRoutesPrePass with the progress bar as its sink. It then loads
 * the import window, unloads itself and shows the import window modally. Timer2 sets the bar from
 * the random-step counter every 60 ms. btnOK stays disabled and is the close-box button, so the
 * close box does nothing meanwhile.
 */
#include "gui/manager/frmZipCheck.h"

#include "core/manager/AddRoutesPrePass.h"
#include "gui/artwork/Artwork.h"
#include "gui/manager/frmInitProg.h"
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/ProgressBarSink.h"
#include "gui/toolkit/WindowControls.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr int Timer2Ms = 60;
const QColor Ink(236, 230, 216);

} // namespace

frmZipCheck::frmZipCheck()
{
    using namespace WindowControls;

    setBackground(Artwork::background(QStringLiteral("frmZipCheck")));
    setCursor(Qt::WaitCursor);
    lblMessage = label(this, "lblMessage", { 28, 64, 424, 40 }, QString(), 9, false, Ink);
    ProgressBarUnzip = named(new CaptionProgressBar(this), "ProgressBarUnzip");
    ProgressBarUnzip->setGeometry(28, 108, 424, 26);
    ProgressBarUnzip->setCaption(QStringLiteral("Checking..."));
    btnOK = imageButton(this, "btnOK", { 347, 159, 117, 34 }, QStringLiteral("okoff"), QString());
    btnOK->setEnabled(false);
    // The window hands over by itself when the pre-pass ends; until then
    // nothing may close it.
    setCloseBoxButton(btnOK);
    Timer2 = named(new QTimer(this), "Timer2");
    Timer2->setInterval(Timer2Ms);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    Timer2->start();
}

void frmZipCheck::activate()
{
    lblMessage->setText(frmInitProg::DurationNotice);
    centre();
    repaint();
    {
        // The braces end the sink's life before the import window is loaded.
        ProgressBarSink sink(ProgressBarUnzip);
        AddRoutesPrePass::run(sink);
    }
    repaint();
    auto* importWindow = Forms::load<frmInitProg>();
    // Form defers deletion, so this handler can unload its own window and still show the import
    // window, which blocks until that window unloads.
    unload();
    importWindow->showModal();
}

void frmZipCheck::Timer2_Timer()
{
    // A value past the bar's maximum draws as a full bar, since paintEvent clamps it.
    ProgressBarUnzip->setValue(m_fakeProgress.advance());
}
