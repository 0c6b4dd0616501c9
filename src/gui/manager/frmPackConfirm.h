#pragma once

#include "core/manager/PackRoute.h"
#include "gui/toolkit/Form.h"

class ImageButton;
class QLabel;

// Asks before Pack Route builds its zip: OK hands the route over to the pack
// window, Cancel goes back having changed nothing. Its texts are in its
// picture; only the route's name is written on it.
class frmPackConfirm : public Form {
    Q_OBJECT

public:
    frmPackConfirm();

    QLabel* lblRouteName;
    ImageButton* btnOK;
    ImageButton* btnCancel;

    // The route the Route Manager's folder choice accepted.
    void offerRoute(const PackRoute::Route& route);

    // Event handlers, public so that tests raise them as the window would.
    void btnOK_Click();
    void btnCancel_Click();

protected:
    void activate() override { centre(); }

private:
    PackRoute::Route m_route;
};
