#pragma once

#include "core/common/RandomStepProgress.h"
#include "gui/toolkit/PassWindow.h"
#include "gui/toolkit/ProgressBarSink.h"

class CaptionProgressBar;
class ImageButton;
class QTimer;

// The Checkup's progress window: its activation is the whole analysis. While
// the train set is walked the bar moves by random steps; afterwards the phases
// drive it. OK stays disabled until the run ends and then hands the report
// over to the Route Manager beneath.
class frmActivityCheck : public PassWindow {
    Q_OBJECT

public:
    // The fake progress steps by 1 to this.
    static constexpr int FakeStepMax = 16;

    explicit frmActivityCheck(RandomStepProgress::RandomSource random = {});

    CaptionProgressBar* ProgressBar;
    ImageButton* btnOK;
    QTimer* Timer1;

    // Event handlers, public so that tests raise them as the window would.
    void btnOK_Click();
    void Timer1_Timer();

private:
    void runPass() override;

    ProgressBarSink m_sink;
    RandomStepProgress m_fakeProgress;
};
