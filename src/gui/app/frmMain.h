#pragma once

#include "core/app/LoadBlink.h"
#include "core/app/RouteRemoval.h"
#include "gui/toolkit/ButtonBlinker.h"
#include "gui/toolkit/Form.h"

class ImageButton;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// The program's start-up window and hub: the selected route with its picture,
// the drop-down route list, the blinking hint and the buttons that lead to
// every other screen. Its activation is the start-up sequence and runs again
// whenever the window becomes active, so it also refreshes the display.
class frmMain : public Form {
    Q_OBJECT

public:
    frmMain();

    QLabel* imgRoute;
    QLabel* lblLoaded;
    QLabel* lblRouteName;
    ImageButton* btnRouteList;
    ImageButton* btnInfo;
    ImageButton* btnOptions;
    ImageButton* btnHelp;
    ImageButton* btnManage;
    ImageButton* btnLoad;
    ImageButton* btnExit;
    QLabel* lblRightClick;
    QListWidget* ListRoutes;
    QListWidget* infoList;
    QListWidget* toolsListHeader;
    QListWidget* toolsList;
    QPushButton* Command1;

    QTimer* TimerChecker;
    QTimer* TimerFlashOn;
    QTimer* TimerFlashOff;
    QTimer* Timer1;
    QTimer* TimerWait;
    QTimer* TimerUp;
    QTimer* TimerDown;

    // Event handlers, public so that tests raise them as the window would.
    void btnRouteList_Click();
    // The pointer's position in pixels, relative to the list.
    void ListRoutes_MouseMove(const QPoint& position);
    void ListRoutes_Click();
    void ListRoutes_KeyDown(int key);
    // The pointer's position in pixels, relative to the list.
    void ListRoutes_MouseDown(Qt::MouseButton button, const QPoint& position);
    void Form_Click();
    void lblRightClick_Click();
    // The pointer's position in pixels, relative to the list.
    void toolsList_MouseMove(const QPoint& position);
    void toolsList_MouseDown(Qt::MouseButton button, const QPoint& position);
    void btnInfo_Click();
    // The pointer's position in pixels, relative to the list.
    void infoList_MouseMove(const QPoint& position);
    void infoList_MouseDown(Qt::MouseButton button, const QPoint& position);
    void Command1_Click();
    void btnManage_Click();
    void btnLoad_Click();
    void btnOptions_Click();
    void btnHelp_Click();
    void btnExit_Click();

    void Timer1_Timer();
    void TimerWait_Timer();
    void TimerUp_Timer();
    void TimerDown_Timer();
    void TimerFlashOn_Timer();
    void TimerFlashOff_Timer();
    void TimerChecker_Timer();

    // The Load button's gate: loads the selected route, or says what stands
    // in the way.
    void LoadSelectedRoute();

    // Resting faces on the four hint buttons; nothing blinks afterwards.
    void ResetButtonImages();
    // Hides the lists and the route popup and gives back the buttons they
    // covered or locked.
    void ClosePopups();
    // The route list stays visible under the popup, locked with the buttons
    // that lead away; Help stays usable.
    void LockForPopup();
    // The popup's two operations on the route it names, confirmed already.
    void RemoveRouteFromLibrary();
    void MakeRoutePermanent();

    // Holds the six buttons that lead away (disabled) while the load window
    // works, and gives them back with every hint at rest when the load ends:
    // a Load face left lit by a blink that ran on through the load would ask
    // for the load again.
    void holdButtons(bool held);

    bool trainExeFound() const { return m_trainExeFound; }
    // The route keys of the open list, in the library folder's order.
    QStringList routeKeys() const { return m_routeKeys; }
    QString pendingPicture() const { return m_pendingPicture; }
    // The picture file imgRoute was last given, as a Windows path.
    QString shownPicture() const { return m_shownPicture; }

protected:
    void activate() override;
    void onUnload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void createControls();
    void connectControls();
    void showPicture(const QString& path);
    // Highlights the item at a point of the list (relative to the list), if
    // any; the highlight step runs when that changes the highlight.
    void highlightAt(const QPoint& position);
    void chooseHighlighted();
    void openPopup();
    // " No", or No in the confirmation: only the display is refreshed.
    void cancelPopup();
    void showRemoval(const RouteRemoval::Result& removal);
    RouteRemoval::Prompts prompts();
    // The line of a list under a point of the list (relative to the list);
    // -1 when there is none.
    static int lineAt(const QListWidget* list, const QPoint& position);
    // The first-run set-up, offered modally with every hint stopped.
    void offerWelcome();

    ButtonBlinker m_blinker { this };
    LoadBlink m_loadBlink;
    bool m_trainExeFound = false;
    QString m_pendingPicture;
    QString m_highlightedName;
    QString m_shownPicture;
    QStringList m_routeKeys;
    // The route popup asks to make the route permanent rather than remove it.
    bool m_popupPermanent = false;
    // The right-clicked item's text without "(Loaded)": the route the popup's
    // operations act on.
    QString m_popupName;
    // The line of the route list, the popup or the information list that
    // the pointer was over last.
    int m_hoverIndex = -1;
    // The folder infoList lists, "" when the route has none.
    QString m_infoFolder;
};
