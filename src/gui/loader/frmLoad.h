#pragma once

#include "gui/toolkit/Form.h"
#include "gui/toolkit/ProgressBarSink.h"

class CaptionProgressBar;
class ImageButton;
class QLabel;

// The load window: its activation loads ProgramState's LoadZip into the load slot
// while the main window's buttons stay disabled; its OK gives them back and
// shows what the load left to tell.
class frmLoad : public Form {
    Q_OBJECT

public:
    frmLoad();

    QLabel* lblRouteName; // the display name, set by whoever shows the window
    QLabel* lblFirstMessage;
    QLabel* lblTerrainInfo;
    QLabel* lblMessage;
    CaptionProgressBar* ProgressBarUnzip;
    ImageButton* btnOK;

    // Event handlers, public so that tests raise them as the window would.
    void btnOK_Click();

protected:
    void activate() override;
    void onUnload() override;

private:
    void runPass();

    ProgressBarSink m_sink;
    bool m_passStarted = false;
};
