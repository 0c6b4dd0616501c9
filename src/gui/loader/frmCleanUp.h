#pragma once

#include "gui/toolkit/Form.h"
#include "gui/toolkit/ProgressBarSink.h"

class CaptionProgressBar;
class ImageButton;
class QLabel;
class QTimer;

// The Clean window: 600 ms after it becomes active it rebuilds the load slot
// (after re-importing the library first when its index is broken), or, once
// a clean has finished, only shows the finish again. Also the progress
// window of making the loaded route permanent.
class frmCleanUp : public Form {
    Q_OBJECT

public:
    static constexpr int TimerWaitMs = 600;

    frmCleanUp();

    QLabel* lblMessage;
    CaptionProgressBar* ProgressBar;
    ImageButton* btnOK;
    // Starts the work once the window has painted.
    QTimer* TimerWait;

    // Event handlers, public so that tests raise them as the window would.
    void TimerWait_Timer();
    void btnOK_Click();

    void RunCleanUp();

protected:
    void activate() override;

private:
    void handOverToRebuild();

    ProgressBarSink m_sink;
};
