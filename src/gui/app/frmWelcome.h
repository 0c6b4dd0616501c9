#pragma once

#include "gui/toolkit/Form.h"

class ImageButton;

// The first-run dialog: OK sets up the load slot through the Clean window,
// Cancel declines. Either answer counts for the start-up's offer in this
// run. Its texts are in its picture.
class frmWelcome : public Form {
    Q_OBJECT

public:
    frmWelcome();

    ImageButton* btnOK;
    ImageButton* btnCancel;

    // Event handlers, public so that tests raise them as the window would.
    void btnOK_Click();
    void btnCancel_Click();

protected:
    void activate() override { centre(); }
};
