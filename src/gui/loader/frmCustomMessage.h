#pragma once

#include "gui/toolkit/Form.h"

class ImageButton;
class QLabel;

// The message a route's custom script leaves for the user after its load.
// Showing it uses the message up: it is not shown twice.
class frmCustomMessage : public Form {
    Q_OBJECT

public:
    frmCustomMessage();

    QLabel* lblMessage; // set by the load before the window shows
    ImageButton* btnOK;

    // Event handlers, public so that tests raise them as the window would.
    void btnOK_Click();

protected:
    void activate() override;
};
