#pragma once

#include "gui/toolkit/PassWindow.h"
#include "gui/toolkit/ProgressBarSink.h"

class CaptionProgressBar;
class ImageButton;
class QLabel;

// The load window: its activation loads ProgramState's LoadZip into the load
// slot while the window beneath holds its buttons; its OK gives them back and
// shows what the load left to tell.
class frmLoad : public PassWindow {
    Q_OBJECT

public:
    frmLoad();

    QLabel* lblRouteName;
    QLabel* lblFirstMessage;
    QLabel* lblTerrainInfo;
    QLabel* lblMessage;
    CaptionProgressBar* ProgressBarUnzip;
    ImageButton* btnOK;

    // The display name of the route, shown by whoever shows the window.
    void setRouteName(const QString& name);

    // Event handlers, public so that tests raise them as the window would.
    void btnOK_Click();

signals:
    // The window beneath holds the buttons that lead away while the pass
    // works (true), and gives them back at OK (false).
    void holdButtonsRequested(bool hold);

private:
    void runPass() override;

    ProgressBarSink m_sink;
};
