/*
 * Packs a route inside a progress window. packRoute stores the route; runPass shows the route's
 * proper-cased name, runs PackRoute with a sink on the bar and records whether the pack succeeded.
 * OK can then ask, with No as the default answer, whether to remove the packed route from the
 * simulator folder, and it reports a removal that failed. The window unloads in every case.
 */
#include "gui/manager/frmPack.h"

#include "core/common/ProgramState.h"
#include "core/common/ProperCase.h"
#include "gui/artwork/Artwork.h"
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/WindowControls.h"

#include <QLabel>

namespace {

const QColor Amber(227, 163, 59);

} // namespace

frmPack::frmPack()
    : lblRouteName(
        WindowControls::label(this, "lblRouteName", { 16, 50, 368, 20 }, QString(), 10, true, Amber))
    , ProgressBarZip(WindowControls::named(new CaptionProgressBar(this), "ProgressBarZip"))
    , btnOK(WindowControls::imageButton(
          this, "btnOK", { 267, 206, 117, 34 }, QStringLiteral("okoff"), QString()))
    , m_sink(ProgressBarZip)
{
    setBackground(Artwork::background(QStringLiteral("frmPack")));
    setWindowTitle(QStringLiteral("Sorvane is Working..."));
    lblRouteName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ProgressBarZip->setGeometry(16, 166, 368, 24);
    ProgressBarZip->setCaption(PackRoute::CheckingFilesCaption);
    // A failure names a file or a folder at the end of its reason.
    ProgressBarZip->setElideMode(Qt::ElideMiddle);
    btnOK->setEnabled(false);
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    setCloseBoxButton(btnOK);
}

void frmPack::packRoute(const PackRoute::Route& route)
{
    // runPass reads m_route, so this must be called before the pass runs.
    m_route = route;
}

void frmPack::runPass()
{
    centre();
    lblRouteName->setText(ProperCase::apply(m_route.name));
    repaint();
    m_packed = PackRoute::run(m_route, m_sink).packed;
    unsetCursor();
    btnOK->setEnabled(true);
    repaint();
}

void frmPack::btnOK_Click()
{
    // The question is asked only after a successful pack, and removal runs only on Yes; the
    // short-circuit skips each later step once an earlier one fails.
    if (m_packed
        && MessageBox::show(PackRoute::removalQuestion(m_route), MessageBox::Buttons::YesNo,
               MessageBox::Icon::Exclamation, PackRoute::RemovalTitle, MessageBox::Answer::No)
            == MessageBox::Answer::Yes
        && !PackRoute::removeRoute(m_route, ProgramState::current().TrainSimPath, m_sink)) {
        MessageBox::show(QStringLiteral("Sorvane could not remove every file of the ") + m_route.lowerName()
            + QStringLiteral(" folder."));
    }
    unload();
}
