#pragma once

#include "gui/toolkit/Form.h"

class ImageButton;

// Asks before the Route Manager's Clean: OK hands over to the Clean window,
// Cancel goes back having changed nothing. Its texts are in its picture.
class frmCleanUpNotice : public Form {
    Q_OBJECT

public:
    frmCleanUpNotice();

    ImageButton* btnOK;
    ImageButton* btnCancel;

    // Event handlers, public so that tests raise them as the window would.
    void btnOK_Click();
    void btnCancel_Click();

protected:
    void activate() override { centre(); }
};
