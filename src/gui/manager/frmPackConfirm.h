#pragma once

#include "core/manager/PackRoute.h"
#include "gui/toolkit/PictureDialog.h"

class ElidedLabel;

// Asks before Pack Route builds its zip: OK hands the route over to the pack
// window, Cancel goes back having changed nothing. Its texts are in its
// picture; only the route's name is written on it.
class frmPackConfirm : public PictureDialog {
    Q_OBJECT

public:
    frmPackConfirm();

    ElidedLabel* lblRouteName;

    // The route the Route Manager's folder choice accepted.
    void offerRoute(const PackRoute::Route& route);

    void btnOK_Click() override;

private:
    PackRoute::Route m_route;
};
