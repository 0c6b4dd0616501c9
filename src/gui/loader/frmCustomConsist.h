#pragma once

#include "gui/toolkit/Form.h"

class ImageButton;

// Tells the user that the load put a consist of the route among the
// simulator's own; its text is in its picture. OK leads on to the route's
// message when one is waiting.
class frmCustomConsist : public Form {
    Q_OBJECT

public:
    frmCustomConsist();

    ImageButton* btnOK;

    // Event handlers, public so that tests raise them as the window would.
    void btnOK_Click();

protected:
    void activate() override;
};
