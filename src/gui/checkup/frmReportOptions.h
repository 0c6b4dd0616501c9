#pragma once

#include "gui/toolkit/Form.h"

class ImageButton;
class QLabel;
class ValueCheckBox;

// The first window of the Checkup: run a new analysis (which always ends
// with its report) and view the report, or only view the previous report.
// While no results file exists the analysis cannot be switched off. Its only
// outputs are the three request flags and the next window: the checkup
// window, or the previous report in the browser.
class frmReportOptions : public Form {
    Q_OBJECT

public:
    frmReportOptions();

    ValueCheckBox* chkTrains; // run the analysis
    ValueCheckBox* chkView; // view the report
    QLabel* Label1; // over the first option's texts; a click toggles chkTrains
    QLabel* Label2; // over the second option's texts; a click toggles chkView
    ImageButton* btnOK;
    ImageButton* btnCancel;

    // Event handlers, public so that tests raise them as the window would.
    void chkTrains_Click();
    void chkView_Click();
    void Label1_Click();
    void Label2_Click();
    void btnOK_Click();
    void btnCancel_Click();

protected:
    void activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
