#pragma once

#include "gui/toolkit/ButtonBlinker.h"
#include "gui/toolkit/Form.h"

class ImageButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

// The options screen: the simulator folder and the desktop shortcut to the
// downloaded-routes folder. It takes the main window's place; OK and Cancel
// bring a fresh main window back, whose activation works with what was saved.
class frmOptions : public Form {
    Q_OBJECT

public:
    // The maker's support page, named by the support link.
    static constexpr char SupportHost[] = "www.olvantis.com";
    static constexpr char SupportUrl[] = "https://www.olvantis.com/sorvane/support";
    // The desktop link the shortcut option puts on and takes off the desktop;
    // the program's set-up leaves its master copy in the Programs folder.
    static constexpr char ShortcutName[] = "Downloaded MSTS routes.desktop";
    static constexpr char ShortcutMaster[] = "Olvantis\\Sorvane\\Downloaded MSTS routes.desktop";

    frmOptions();

    QLineEdit* txtTSPath;
    ImageButton* btnLocate;
    ImageButton* btnOK;
    ImageButton* btnCancel;
    QCheckBox* chkShortcut;
    QLabel* lblRouteName;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    // A transparent area over Label2 and Label3 that toggles the check box.
    QLabel* Label7;
    QLabel* Label4;
    QLabel* Label5;
    // The highlighted support link, shown over Label5 while the pointer is there.
    QLabel* goToWebPage;
    QLabel* lblVersion;
    QTimer* TimerFlashOn;
    QTimer* TimerFlashOff;

    // The simulator folder the screen opens with.
    void setTrainSimPath(const QString& folder);
    // Whether txtTSPath names an existing folder, as its last change found.
    bool pathIsFolder() const { return m_pathIsFolder; }

    // Event handlers, public so that tests raise them as the window would.
    void txtTSPath_Change();
    void btnLocate_Click();
    void btnOK_Click();
    void btnCancel_Click();
    void Label7_Click();
    void Label5_MouseMove();
    void Form_MouseMove();
    void goToWebPage_Click();
    void TimerFlashOn_Timer();
    void TimerFlashOff_Timer();

    // The path without one trailing "\".
    static QString UnqualifyPath(const QString& path);
    // The folder chosen in the folder browser opened at the start folder, or
    // "" when the user cancels.
    QString BrowseForFolderByPIDL(const QString& startPath);
    void SetLocateOffPicture();
    void CreateDesktopShortcut();
    void DeleteDesktopShortcut();

    static QString versionText();

protected:
    void activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void createControls();
    void connectControls();
    // Leaves for a fresh main window.
    void backToMain();

    ButtonBlinker m_blinker { this };
    QString m_keptPath;
    QString m_preLocatePath;
    bool m_pathIsFolder = false;
};
