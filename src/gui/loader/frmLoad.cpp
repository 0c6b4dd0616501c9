/*
 * Runs the load pass inside a window. runPass builds a LoadPass::View of callbacks through which
 * the pass sets the size warning, toggles the terrain notice, reveals the route name, swaps in the
 * closing message, asks the window beneath to hold its buttons and repaints. Progress goes through
 * a sink onto ProgressBarUnzip. OK releases the held buttons and then, guided by ProgramState,
 * shows the consist notice or the custom message before unloading.
 */
#include "gui/loader/frmLoad.h"

#include "core/common/ProgramState.h"
#include "core/loader/LoadPass.h"
#include "gui/artwork/Artwork.h"
#include "gui/loader/frmCustomConsist.h"
#include "gui/loader/frmCustomMessage.h"
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/WindowControls.h"

#include <QLabel>

namespace {

const QColor Amber(227, 163, 59);

} // namespace

frmLoad::frmLoad()
    : lblRouteName(
        WindowControls::label(this, "lblRouteName", { 16, 50, 368, 20 }, QString(), 10, true, Amber))
    , lblFirstMessage(
          WindowControls::label(this, "lblFirstMessage", { 16, 76, 368, 60 }, QString(), 8, false, Amber))
    , lblTerrainInfo(WindowControls::label(this, "lblTerrainInfo", { 16, 76, 368, 60 },
          QStringLiteral(
              "Sorvane is gathering the terrain files from the previously loaded route so it will load "
              "much faster the next time you drive it in Train Simulator.  This will only need to be "
              "done once per route."),
          8, false, Amber))
    , lblMessage(WindowControls::label(this, "lblMessage", { 16, 50, 368, 112 }, QString(), 8, false, Amber))
    , ProgressBarUnzip(WindowControls::named(new CaptionProgressBar(this), "ProgressBarUnzip"))
    , btnOK(WindowControls::imageButton(
          this, "btnOK", { 267, 206, 117, 34 }, QStringLiteral("okoff"), QString()))
    , m_sink(ProgressBarUnzip)
{
    setBackground(Artwork::background(QStringLiteral("frmLoad")));
    lblRouteName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // All four labels start hidden; the pass's callbacks decide which of them appear.
    for (QLabel* label : { lblRouteName, lblFirstMessage, lblTerrainInfo, lblMessage })
        label->hide();
    ProgressBarUnzip->setGeometry(16, 166, 368, 24);
    btnOK->setEnabled(false);
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    setCloseBoxButton(btnOK);
}

void frmLoad::setRouteName(const QString& name)
{
    lblRouteName->setText(name);
}

void frmLoad::runPass()
{
    centre();
    LoadPass::View view;
    view.setSizeWarning = [this](const QString& text) { lblFirstMessage->setText(text); };
    // lblTerrainInfo shares lblFirstMessage's rectangle, so the pass switches the notice in the
    // same place as the size warning.
    view.showTerrainNotice = [this](bool shown) { lblTerrainInfo->setVisible(shown); };
    view.showRouteName = [this] {
        lblRouteName->show();
        lblFirstMessage->show();
    };
    // The closing message is built from the route name's text before that label hides, and it
    // takes over the area the three hidden labels used.
    view.showClosingMessage = [this] {
        lblMessage->setText(LoadPass::closingMessage(lblRouteName->text()));
        lblRouteName->hide();
        lblTerrainInfo->hide();
        lblFirstMessage->hide();
        lblMessage->show();
    };
    view.disableMainButtons = [this] { emit holdButtonsRequested(true); };
    view.repaint = [this] { repaint(); };
    LoadPass::run(m_sink, view);
    // The cursor is reset and OK is enabled only after run has returned.
    unsetCursor();
    btnOK->setEnabled(true);
}

// A window that hands over unloads itself before the next one shows.
void frmLoad::btnOK_Click()
{
    ProgramState& state = ProgramState::current();
    emit holdButtonsRequested(false);
    // A consist notice takes precedence: when ConsistInstalled is set, the message is not shown
    // from here, because the notice window's own OK leads on to it.
    if (state.ConsistInstalled) {
        auto* notice = Forms::load<frmCustomConsist>();
        unload();
        notice->showModal();
    }
    if (state.CustomMessagePending && !state.ConsistInstalled) {
        auto* message = Forms::load<frmCustomMessage>();
        unload();
        message->showModal();
    }
    unload();
}
