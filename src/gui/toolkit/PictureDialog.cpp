/*
 * Places the two picture buttons at fixed spots on the dialog's background and routes their clicks
 * to the virtual handlers. The close box acts as Cancel, which by default just unloads the dialog.
 */
#include "gui/toolkit/PictureDialog.h"

#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/WindowControls.h"

PictureDialog::PictureDialog(const QPixmap& background)
    : btnOK(
        WindowControls::imageButton(this, "btnOK", { 144, 204, 117, 34 }, QStringLiteral("okoff"), QString()))
    , btnCancel(WindowControls::imageButton(
          this, "btnCancel", { 267, 204, 117, 34 }, QStringLiteral("canceloff"), QString()))
{
    setBackground(background);
    connect(btnOK, &ImageButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &ImageButton::clicked, this, [this] { btnCancel_Click(); });
    setCloseBoxButton(btnCancel);
}

void PictureDialog::btnCancel_Click()
{
    unload();
}
