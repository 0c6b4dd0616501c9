#pragma once

#include "core/manager/PackRoute.h"
#include "gui/toolkit/PassWindow.h"
#include "gui/toolkit/ProgressBarSink.h"

class CaptionProgressBar;
class ImageButton;
class QLabel;

// The Pack Route progress window: its activation packs the route it was
// handed; its OK offers to remove the packed route from the simulator, and
// only after a pack that succeeded.
class frmPack : public PassWindow {
    Q_OBJECT

public:
    frmPack();

    QLabel* lblRouteName;
    CaptionProgressBar* ProgressBarZip;
    ImageButton* btnOK;

    // The route the pass packs when the window shows.
    void packRoute(const PackRoute::Route& route);

    // Event handlers, public so that tests raise them as the window would.
    void btnOK_Click();

private:
    void runPass() override;

    ProgressBarSink m_sink;
    PackRoute::Route m_route;
    bool m_packed = false;
};
