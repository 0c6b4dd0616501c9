#pragma once

#include "gui/toolkit/Form.h"

#include <QPixmap>

class ImageButton;

// A dialog whose texts are in its picture, answered with OK or Cancel below
// them. What OK does is the dialog's own; Cancel goes back having changed
// nothing, unless the dialog says otherwise.
class PictureDialog : public Form {
    Q_OBJECT

public:
    ImageButton* btnOK;
    ImageButton* btnCancel;

    // Event handlers, public so that tests raise them as the window would.
    virtual void btnOK_Click() = 0;
    virtual void btnCancel_Click();

protected:
    explicit PictureDialog(const QPixmap& background);

    void activate() override { centre(); }
};
