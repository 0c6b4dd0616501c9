#pragma once

#include "core/common/RandomStepProgress.h"
#include "gui/toolkit/Form.h"

class CaptionProgressBar;
class ImageButton;
class QLabel;
class QTimer;

// The pre-pass window of Add Routes. Its activation starts the run's record,
// sets aside the listed downloads and rebuilds the installer downloads, then
// hands over to the import window, which it shows modally in its place.
class frmZipCheck : public Form {
    Q_OBJECT

public:
    frmZipCheck();

    QLabel* lblMessage;
    CaptionProgressBar* ProgressBarUnzip;
    // Has no action here; it keeps the look of the import window that follows.
    ImageButton* btnOK;
    // Animates the bar, counting on its own from 0.
    QTimer* Timer2;

    void Timer2_Timer();

protected:
    void activate() override;

private:
    // Counts on its own from 0, by random steps of 1 to 20.
    RandomStepProgress m_fakeProgress { {}, 20 };
};
