#pragma once

#include "gui/toolkit/PictureDialog.h"

// The first-run dialog: OK sets up the load slot through the Clean window,
// Cancel declines. Either answer counts for the start-up's offer in this
// run. Its texts are in its picture.
class frmWelcome : public PictureDialog {
    Q_OBJECT

public:
    frmWelcome();

    void btnOK_Click() override;
    void btnCancel_Click() override;
};
