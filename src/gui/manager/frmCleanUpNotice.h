#pragma once

#include "gui/toolkit/PictureDialog.h"

// Asks before the Route Manager's Clean: OK hands over to the Clean window,
// Cancel goes back having changed nothing. Its texts are in its picture.
class frmCleanUpNotice : public PictureDialog {
    Q_OBJECT

public:
    frmCleanUpNotice();

    void btnOK_Click() override;
};
