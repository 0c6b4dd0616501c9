#pragma once

#include "gui/toolkit/ButtonBlinker.h"
#include "gui/toolkit/Form.h"

class ImageButton;
class QLabel;
class QTimer;

// The Route Manager: where the maintenance tasks of the library start. It
// takes the main window's place; every task opens its own modal window above
// it. Each time it becomes active it checks the simulator folders again. The
// panel on the left explains the task button under the pointer, and Add Routes
// blinks while the library holds no route.
class frmRoutes : public Form {
    Q_OBJECT

public:
    frmRoutes();

    QLabel* lblInstructHead;
    QLabel* lblInstructMid;
    ImageButton* btnClean;
    ImageButton* btnCheckup;
    ImageButton* btnZips;
    ImageButton* btnPack;
    ImageButton* cmdAddRoutes;
    ImageButton* btnOK;
    ImageButton* btnHelp;
    QTimer* TimerFlashOn;
    QTimer* TimerFlashOff;

    // The simulator folder the main window hands over (its TrainSimPath);
    // Pack Route browses its routes.
    void setTrainSimPath(const QString& folder) { m_trainSimPath = folder; }
    QString trainSimPath() const { return m_trainSimPath; }

    // Event handlers, public so that tests raise them as the window would.
    void btnCheckup_Click();
    void btnClean_Click();
    void btnPack_Click();
    void cmdAddRoutes_Click();
    void btnZips_Click();
    void btnHelp_Click();
    void btnOK_Click();
    void btnCheckup_MouseMove();
    void btnClean_MouseMove();
    void btnPack_MouseMove();
    void btnZips_MouseMove();
    void cmdAddRoutes_MouseMove();
    void TimerFlashOn_Timer();
    void TimerFlashOff_Timer();

    void StopFlashing();
    // Reads the simulator folder from the settings file into SimPath and
    // makes sure the simulator can take a route; on a partial installation it
    // says so, unloads every window and answers false.
    bool CreateSimFolders();
    // Writes the routes-added report of the last Add Routes run and opens it.
    void ShowRoutesReport();
    // Writes the checkup report of the last analysis, and opens it when the
    // analysis was asked for with its report to be viewed.
    void ShowCheckupReport();

    bool addBlinkAllowed() const { return m_addBlinkAllowed; }
    QString simPath() const { return m_simPath; }

protected:
    void activate() override;

private:
    void createControls();
    void connectControls();
    // What the Checkup, Clean, Pack Route and Add Routes clicks do first.
    void taskPrologue();

    ButtonBlinker m_blinker { this };
    bool m_addBlinkAllowed = false;
    QString m_simPath;
    QString m_trainSimPath;
};
