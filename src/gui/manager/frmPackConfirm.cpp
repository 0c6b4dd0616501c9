#include "gui/manager/frmPackConfirm.h"

#include "core/common/ProperCase.h"
#include "gui/artwork/Artwork.h"
#include "gui/manager/frmPack.h"
#include "gui/toolkit/ElidedLabel.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/WindowControls.h"

namespace {

const QColor Amber(227, 163, 59);

} // namespace

frmPackConfirm::frmPackConfirm()
    : PictureDialog(Artwork::background(QStringLiteral("frmPackConfirm")))
    , lblRouteName(WindowControls::named(new ElidedLabel(this), "lblRouteName"))
{
    lblRouteName->setGeometry(180, 14, 204, 26);
    lblRouteName->setFont(WindowControls::arial(11, true));
    WindowControls::setTextColour(lblRouteName, Amber);
    lblRouteName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label beside the title holds a short name; a longer one keeps its
    // start and its end.
    lblRouteName->setElideMode(Qt::ElideMiddle);
}

void frmPackConfirm::offerRoute(const PackRoute::Route& route)
{
    m_route = route;
    lblRouteName->setText(ProperCase::apply(route.name));
}

void frmPackConfirm::btnOK_Click()
{
    auto* pack = Forms::load<frmPack>();
    pack->packRoute(m_route);
    // Only the pack window stays on screen above the Route Manager.
    unload();
    pack->showModal();
}
