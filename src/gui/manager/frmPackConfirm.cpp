#include "gui/manager/frmPackConfirm.h"

#include "core/common/ProperCase.h"
#include "gui/artwork/Artwork.h"
#include "gui/manager/frmPack.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/WindowControls.h"

#include <QLabel>

namespace {

const QColor Amber(227, 163, 59);

} // namespace

frmPackConfirm::frmPackConfirm()
    : lblRouteName(
        WindowControls::label(this, "lblRouteName", { 180, 14, 204, 26 }, QString(), 11, true, Amber))
    , btnOK(WindowControls::imageButton(
          this, "btnOK", { 144, 204, 117, 34 }, QStringLiteral("okoff"), QString()))
    , btnCancel(WindowControls::imageButton(
          this, "btnCancel", { 267, 204, 117, 34 }, QStringLiteral("canceloff"), QString()))
{
    setBackground(Artwork::background(QStringLiteral("frmPackConfirm")));
    lblRouteName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblRouteName->setWordWrap(false);
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &ImageButton::clicked, this, [this] { btnCancel_Click(); });
}

void frmPackConfirm::offerRoute(const PackRoute::Route& route)
{
    m_route = route;
    lblRouteName->setText(toProperCase(route.name));
}

void frmPackConfirm::btnOK_Click()
{
    auto* pack = Forms::load<frmPack>();
    pack->packRoute(m_route);
    // Only the pack window stays on screen above the Route Manager.
    unload();
    pack->showModal();
}

void frmPackConfirm::btnCancel_Click()
{
    unload();
}
