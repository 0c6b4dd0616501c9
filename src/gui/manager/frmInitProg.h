#pragma once

#include "core/manager/ImportRun.h"
#include "gui/toolkit/Form.h"
#include "gui/toolkit/ProgressBarSink.h"

#include <QString>

class CaptionProgressBar;
class ImageButton;
class QCheckBox;
class QLabel;
class QTimer;

// The import window of Add Routes: its activation takes every downloaded zip
// through the import pass, with the phase texts in the bar's caption. OK
// stays disabled until the pass has ended; it then hands back to the Route
// Manager, which writes the routes report when the box is ticked.
class frmInitProg : public Form {
    Q_OBJECT

public:
    // Shown by both Add Routes windows while they work.
    inline static const QString DurationNotice = QStringLiteral(
        "This process will vary widely in the amount of time it takes.  The time is entirely "
        "dependant on the complexity of each route being added.");

    frmInitProg();

    QLabel* lblMessage;
    CaptionProgressBar* ProgressBarUnzip;
    QCheckBox* chkReport;
    QLabel* Label1;
    ImageButton* btnOK;
    // Animates the bar where the pass knows no real progress.
    QTimer* Timer2;

    // Event handlers, public so that tests raise them as the window would.
    void btnOK_Click();
    void Timer2_Timer();

protected:
    void activate() override;
    void onUnload() override;

private:
    void createControls();

    ProgressBarSink m_sink;
    ImportRun m_run;
};
