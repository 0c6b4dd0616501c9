/*
 * Runs the main window. It places its controls at fixed coordinates, routes the mouse and key
 * events of its lists through eventFilter to handlers named after the controls, and leaves the
 * decisions to RouteList, RoutePopup, LoadGate, RouteRemoval and StartupSequence. activate() must
 * pass ProgramInstance::claim() before StartupSequence runs, or the process ends. The route list,
 * the remove-or-make-permanent popup and the information list open over the lower area;
 * ClosePopups() hides all three and re-enables the buttons. Members carry state between handlers:
 * m_highlightedName and m_pendingPicture from a highlight to a choice or to Timer1, and
 * m_popupName and m_popupPermanent from the popup to its confirmation. Timers delay the picture,
 * bring back Load and Exit, scroll the list, and blink the button ProgramState's FlashTarget
 * names.
 */
#include "gui/app/frmMain.h"

#include "core/app/CreateSimFolders.h"
#include "core/app/FirstRun.h"
#include "core/app/IndexStockFiles.h"
#include "core/app/InfoDocuments.h"
#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/LoadGate.h"
#include "core/app/PermanentInstall.h"
#include "core/app/RouteList.h"
#include "core/app/RoutePopup.h"
#include "core/app/Settings.h"
#include "core/app/StartupSequence.h"
#include "core/common/ProgramState.h"
#include "core/common/Shell.h"
#include "core/common/WinPath.h"
#include "gui/app/ProgramInstance.h"
#include "gui/app/frmNoAct.h"
#include "gui/app/frmOptions.h"
#include "gui/app/frmWelcome.h"
#include "gui/artwork/Artwork.h"
#include "gui/loader/frmCleanUp.h"
#include "gui/loader/frmLoad.h"
#include "gui/manager/frmRoutes.h"
#include "gui/toolkit/ElidedLabel.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/NotOpenedMessage.h"
#include "gui/toolkit/ProcessEnder.h"
#include "gui/toolkit/UnloadAllForms.h"
#include "gui/toolkit/WindowControls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace {

// The list scrolls by one line per tick while the pointer rests in an edge zone.
constexpr int ScrollTick = 15;
// Positions are in ListRoutes coordinates, and the list is 80 pixels high: y = 75 lies in the
// bottom 10 pixels and starts TimerDown, while y = 2 lies above 4 and starts TimerUp.
constexpr int ScrollDownBelow = 70;
constexpr int ScrollUpAbove = 4;

// The window was drawn with these fonts; the fallbacks keep its proportions
// where they are not installed.
QFont sansSerif(qreal points, bool bold)
{
    // The families are tried in order, so the first one installed sets the face; size and weight
    // come from the arguments.
    QFont font;
    font.setFamilies({ QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") });
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The text colour goes through WindowControls; the background goes into the Base role that list
// items are drawn on.
void setColours(QWidget* widget, const QColor& text, const QColor& background)
{
    WindowControls::setTextColour(widget, text);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, background);
    widget->setPalette(palette);
}

// Sets the control's geometry, then gives it its object name through WindowControls::named, whose
// return is passed back so a call can be assigned directly.
template <class Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return WindowControls::named(control, name);
}

// The route list and the information list open where the arrow and the Info
// button stand, which stay on top of them: their items and their scroll bar
// begin below the buttons, and a name too long for a line wraps.
class ListUnderButtons : public QListWidget {
public:
    // The 22-pixel viewport margin leaves a strip at the top for the buttons, and the blank widget
    // of the same height at the scroll bar's top pushes its arrows below them. Horizontal
    // scrolling is off and word wrap on, so a long name wraps instead of widening the content.
    explicit ListUnderButtons(QWidget* parent)
        : QListWidget(parent)
    {
        setViewportMargins(0, ButtonsHeight, 0, 0);
        auto* besideButtons = new QWidget(this);
        besideButtons->setFixedHeight(ButtonsHeight);
        addScrollBarWidget(besideButtons, Qt::AlignTop);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrap(true);
        setAutoFillBackground(true);
    }

private:
    // The buttons reach 22 pixels into the lists, frame included.
    static constexpr int ButtonsHeight = 22;
};

// Every list built here starts hidden, disabled and not editable, and the handlers show and enable
// it. The background goes into both the Base and Window roles, so the margin strip matches the
// items.
QListWidget* listBox(QListWidget* list, const char* name, const QRect& place, const QFont& font,
    const QColor& text, const QColor& background)
{
    WindowControls::named(list, name);
    list->setGeometry(place);
    list->setFont(font);
    setColours(list, text, background);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Window, background);
    list->setPalette(palette);
    // The scroll bar keeps the window's look, its arrows visible.
    QPalette standard = QApplication::palette(list->verticalScrollBar());
    // Marking every role as set keeps the scroll bar from inheriting the list's dark colours.
    standard.setResolveMask(~QPalette::ResolveMask(0)); // its own, not the list's
    list->verticalScrollBar()->setPalette(standard);
    // Per-item scrolling makes one scroll-bar step equal one line, which TimerUp and TimerDown
    // count on.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->hide();
    list->setEnabled(false);
    return list;
}

// The popup's lines are too short for a scroll bar: a line too long for its
// list ends in "…" and shows whole in its tooltip.
void fillPopupList(QListWidget* list, const QStringList& lines)
{
    list->clear();
    // The list inside its frame, less the item's own margins as the style
    // draws them; a hidden list has no laid-out viewport yet.
    const int width
        = list->contentsRect().width() - 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 4;
    for (const QString& line : lines) {
        const QString shown = list->fontMetrics().elidedText(line, Qt::ElideRight, width);
        auto* item = new QListWidgetItem(shown, list);
        // Only a line that was shortened gets a tooltip.
        if (shown != line)
            item->setToolTip(line);
    }
}

// The item a list highlights; the focus makes an item current without
// highlighting it, and that one is none.
const QListWidgetItem* highlightedItem(const QListWidget* list)
{
    // An item that is current but unselected, as after the list gains focus, counts as no item.
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// A long walk lets the window repaint, and nothing else in.
void letPaint()
{
    // Paint and timer events run, but mouse and key input waits, so the user cannot act on the
    // window in the middle of a long operation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

using WindowControls::arial;
using WindowControls::imageButton;

// The controls must exist before connectControls wires them. Only the checker and the flash-on
// timer start here; the other timers start when a handler needs them.
frmMain::frmMain()
{
    setBackground(Artwork::background(QStringLiteral("frmMain")));
    createControls();
    connectControls();
    TimerChecker->start();
    TimerFlashOn->start();
}

void frmMain::createControls()
{
    const QColor listText(255, 255, 192);
    const QColor popupBackground(255, 255, 192);

    // Coordinates are the window's design-time pixels; the picture stretches to fill its 246 by
    // 184 frame.
    imgRoute = place(new QLabel(this), "imgRoute", 348, 47, 246, 184);
    imgRoute->setScaledContents(true);

    lblLoaded = place(new QLabel(CurrentlyLoadedRoute, this), "lblLoaded", 341, 25, 188, 15);
    lblLoaded->setFont(sansSerif(8.25, true));
    WindowControls::setTextColour(lblLoaded, Qt::white);

    lblRouteName
        = place(new ElidedLabel(LibraryIndex::NoRouteLoaded, this), "lblRouteName", 349, 240, 244, 21);
    lblRouteName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblRouteName->setFont(arial(12, true));
    WindowControls::setTextColour(lblRouteName, QColor(255, 224, 192));

    // The arrow and Info sit at y = 240, inside the 80-pixel band the lists cover from y = 239.
    btnRouteList = imageButton(this, "btnRouteList", { 324, 240, 28, 21 }, QStringLiteral("downoff"),
        QStringLiteral("Routes list."));
    btnInfo = imageButton(this, "btnInfo", { 591, 240, 28, 21 }, QStringLiteral("infooff"),
        QStringLiteral("Route information."));
    btnOptions = imageButton(this, "btnOptions", { 28, 245, 117, 34 }, QStringLiteral("optionsoff"),
        QStringLiteral("Various Sorvane settings."));
    btnHelp = imageButton(
        this, "btnHelp", { 28, 287, 117, 34 }, QStringLiteral("helpoff"), QStringLiteral("Need help?"));
    btnManage = imageButton(this, "btnManage", { 182, 287, 117, 34 }, QStringLiteral("manageoff"),
        QStringLiteral("Add routes, check for problems, etc."));
    btnLoad = imageButton(this, "btnLoad", { 336, 287, 117, 34 }, QStringLiteral("loadoff"),
        QStringLiteral("Load the selected route into Train Simulator."));
    btnExit = imageButton(
        this, "btnExit", { 504, 287, 117, 34 }, QStringLiteral("exitoff"), QStringLiteral("Exit Sorvane."));

    lblRightClick = place(new QLabel(QStringLiteral("Right click a route for options >"), this),
        "lblRightClick", 149, 239, 174, 15);
    lblRightClick->setFont(arial(8.25, true));
    WindowControls::setTextColour(lblRightClick, QColor(202, 202, 255));
    // The hint is shown only while the route list is open.
    lblRightClick->hide();

    // ListRoutes covers Load and Exit (y 287 to 321), which is why opening it hides them.
    ListRoutes = listBox(new ListUnderButtons(this), "ListRoutes", { 324, 239, 298, 80 },
        sansSerif(8.25, true), listText, Qt::black);
    ListRoutes->setMouseTracking(true);
    infoList = listBox(new ListUnderButtons(this), "infoList", { 323, 239, 299, 80 }, sansSerif(8.25, true),
        listText, Qt::black);
    const QColor defaultText = palette().color(QPalette::Text);
    // The popup is two lists: a header filled by fillPopupList, and the answer lines below it.
    // Neither has scroll bars.
    toolsListHeader = listBox(new QListWidget(this), "toolsListHeader", { 340, 156, 264, 34 },
        arial(9.75, false), defaultText, popupBackground);
    toolsList = listBox(new QListWidget(this), "toolsList", { 340, 189, 264, 50 }, arial(9.75, true),
        defaultText, popupBackground);
    for (QListWidget* popup : { toolsListHeader, toolsList }) {
        popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        popup->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    toolsList->setEnabled(true);
    // Mouse tracking lets moves without a press reach eventFilter, so the hovered line follows the
    // pointer.
    toolsList->setMouseTracking(true);
    infoList->setMouseTracking(true);
    // The arrow and the Info button lie inside the area the open lists cover;
    // they stay on top, so that a second press on the arrow refills the list
    // and a press on Info reaches Info, instead of choosing a route.
    btnRouteList->raise();
    btnInfo->raise();

    // Command1 writes the stock-file list; it is created hidden and disabled, and nothing in this
    // window shows it.
    Command1 = place(new QPushButton(QStringLiteral("Make List"), this), "Command1", 16, 208, 73, 17);
    Command1->setAutoDefault(false);
    Command1->hide();
    Command1->setEnabled(false);

    const auto timer = [this](const char* name, int interval) {
        auto* created = WindowControls::named(new QTimer(this), name);
        created->setInterval(interval);
        return created;
    };
    // TimerChecker looks every 50 ms for a Load blink to start.
    TimerChecker = timer("TimerChecker", 50);
    // The two flash timers belong to m_blinker; this window only connects them and starts or stops
    // them.
    TimerFlashOn = m_blinker.onTimer();
    TimerFlashOff = m_blinker.offTimer();
    m_blinker.setButtons({ { BlinkingButton::Manage, btnManage }, { BlinkingButton::Load, btnLoad },
        { BlinkingButton::Down, btnRouteList }, { BlinkingButton::Options, btnOptions } });
    // Timer1 shows the pending picture after 100 ms, TimerWait brings back Load and Exit after 700
    // ms, and the scroll timers tick every 15 ms.
    Timer1 = timer("Timer1", 100);
    TimerWait = timer("TimerWait", 700);
    TimerUp = timer("TimerUp", ScrollTick);
    TimerDown = timer("TimerDown", ScrollTick);
}

void frmMain::connectControls()
{
    connect(btnRouteList, &ImageButton::clicked, this, &frmMain::btnRouteList_Click);
    connect(btnManage, &ImageButton::clicked, this, &frmMain::btnManage_Click);
    connect(btnLoad, &ImageButton::clicked, this, &frmMain::btnLoad_Click);
    connect(btnOptions, &ImageButton::clicked, this, &frmMain::btnOptions_Click);
    connect(btnHelp, &ImageButton::clicked, this, &frmMain::btnHelp_Click);
    connect(btnExit, &ImageButton::clicked, this, &frmMain::btnExit_Click);
    connect(btnInfo, &ImageButton::clicked, this, &frmMain::btnInfo_Click);
    connect(Command1, &QPushButton::clicked, this, &frmMain::Command1_Click);

    // The highlighted item is the selected one; the keyboard focus alone
    // moves no selection.
    connect(ListRoutes, &QListWidget::itemSelectionChanged, this, [this] {
        // An empty selection, as after clear(), does nothing.
        if (!ListRoutes->selectedItems().isEmpty()) {
            ListRoutes_Click();
        }
    });
    // The list itself receives moves in its top strip and key presses; the viewports receive moves
    // and presses over the items.
    ListRoutes->installEventFilter(this);
    ListRoutes->viewport()->installEventFilter(this);
    lblRightClick->installEventFilter(this);
    toolsList->viewport()->installEventFilter(this);
    infoList->viewport()->installEventFilter(this);

    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
    connect(TimerWait, &QTimer::timeout, this, &frmMain::TimerWait_Timer);
    connect(TimerUp, &QTimer::timeout, this, &frmMain::TimerUp_Timer);
    connect(TimerDown, &QTimer::timeout, this, &frmMain::TimerDown_Timer);
    connect(TimerFlashOn, &QTimer::timeout, this, &frmMain::TimerFlashOn_Timer);
    connect(TimerFlashOff, &QTimer::timeout, this, &frmMain::TimerFlashOff_Timer);
    connect(TimerChecker, &QTimer::timeout, this, &frmMain::TimerChecker_Timer);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Viewport positions are mapped to list coordinates, so every handler works in the same
    // coordinates as moves in the top strip.
    if (watched == ListRoutes->viewport()) {
        if (type == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            ListRoutes_MouseMove(ListRoutes->viewport()->mapTo(ListRoutes, at));
            // Consuming the event keeps QListWidget from selecting on its own; the handlers set
            // the highlight.
            return true;
        }
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const auto* press = static_cast<QMouseEvent*>(event);
            ListRoutes_MouseDown(
                press->button(), ListRoutes->viewport()->mapTo(ListRoutes, press->position().toPoint()));
            // A double click is handled as one more press.
            return true;
        }
    } else if (watched == toolsList->viewport() || watched == infoList->viewport()) {
        const bool popup = watched == toolsList->viewport();
        QListWidget* list = popup ? toolsList : infoList;
        if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress
            || type == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = list->viewport()->mapTo(list, mouse->position().toPoint());
            if (type == QEvent::MouseMove)
                popup ? toolsList_MouseMove(at) : infoList_MouseMove(at);
            else
                popup ? toolsList_MouseDown(mouse->button(), at) : infoList_MouseDown(mouse->button(), at);
            return true;
        }
    } else if (watched == ListRoutes && type == QEvent::MouseMove) {
        // The strip above the items, beside the buttons, is the list's own.
        ListRoutes_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    } else if (watched == ListRoutes && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        ListRoutes_KeyDown(key);
        // Return and Enter are consumed once they choose the route; other keys reach the list, so
        // the arrow keys still move the selection.
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    } else if (watched == lblRightClick && type == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblRightClick_Click();
        return true;
    }
    return Form::eventFilter(watched, event);
}

void frmMain::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the window itself: labels and pictures pass their clicks up.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())) {
        Form_Click();
    }
    Form::mouseReleaseEvent(event);
}

void frmMain::activate()
{
    // A refused claim has already shown its message; the process ends before StartupSequence
    // writes anything.
    if (!ProgramInstance::claim()) {
        ProcessEnder::endNow();
        return;
    }
    centre();
    // The sequence receives the route name now shown. Each optional field of the outcome replaces
    // what the window shows only when it is set.
    const StartupOutcome outcome = StartupSequence::run({ lblRouteName->text() });
    showPicture(outcome.routePicture);
    if (outcome.routeName) {
        lblRouteName->setText(*outcome.routeName);
    }
    if (outcome.loadedText) {
        lblLoaded->setText(*outcome.loadedText);
    }
    m_trainExeFound = outcome.trainExeFound;
    if (outcome.pendingPicture) {
        m_pendingPicture = *outcome.pendingPicture;
    }
    if (outcome.welcomeWanted) {
        offerWelcome();
    }
}

void frmMain::offerWelcome()
{
    // TimerChecker is stopped so it cannot set FlashTarget to Load while the welcome screen is up.
    TimerChecker->stop();
    ProgramState::current().FlashTarget = BlinkingButton::None;
    ResetButtonImages();
    Forms::load<frmWelcome>()->showModal();
}

void frmMain::onUnload()
{
    // The options screen and the Route Manager take this window's place: the
    // windows opened from it go with it, and the program goes on with theirs.
    UnloadForms::after(this);
}

void frmMain::showPicture(const QString& path)
{
    // The path is kept even when it does not load.
    m_shownPicture = path;
    // A missing picture leaves the frame empty rather than stopping the window.
    const QPixmap picture(WinPath::toNative(path));
    if (picture.isNull()) {
        imgRoute->clear();
    } else {
        imgRoute->setPixmap(picture);
    }
}

void frmMain::btnRouteList_Click()
{
    // The list opens over Load and Exit, so they stay hidden and disabled until TimerWait or
    // ClosePopups restores them.
    lblRightClick->show();
    btnExit->hide();
    btnLoad->hide();
    btnExit->setEnabled(false);
    btnLoad->setEnabled(false);
    ListRoutes->setEnabled(true);
    ListRoutes->show();
    ListRoutes->setFocus();
    ListRoutes->clear();

    const RouteList::Filling filling = RouteList::fill();
    // m_routeKeys lines up with the list rows by position.
    m_routeKeys = filling.keys;
    ListRoutes->addItems(filling.items);

    // A list that opens under a resting pointer (the arrow pressed from the
    // keyboard) highlights what the pointer rests on, as a move would.
    const QPoint pointer = QCursor::pos();
    if (childAt(mapFromGlobal(pointer)) == ListRoutes->viewport()) {
        // The new items must be laid out before indexAt can find the one under the pointer.
        ListRoutes->doItemsLayout();
        highlightAt(ListRoutes->mapFromGlobal(pointer));
    }
}

void frmMain::highlightAt(const QPoint& position)
{
    const QModelIndex item = ListRoutes->indexAt(ListRoutes->viewport()->mapFrom(ListRoutes, position));
    // A point between or below the items leaves the current row as it was.
    if (item.isValid() && item.row() < ListRoutes->count()) {
        ListRoutes->setCurrentRow(item.row());
    }
}

void frmMain::ListRoutes_MouseMove(const QPoint& position)
{
    // Both timers stop on every move, so scrolling goes on only while the pointer stays in an edge
    // zone; a move back into the middle ends it.
    TimerDown->stop();
    TimerUp->stop();
    highlightAt(position);
    if (position.y() > ScrollDownBelow) {
        TimerDown->start();
    } else if (position.y() < ScrollUpAbove) {
        TimerUp->start();
    }
}

void frmMain::TimerDown_Timer()
{
    // With one route or none there is nothing to scroll; beyond the end, the scroll bar clamps
    // setValue.
    if (ListRoutes->count() > 1) {
        QScrollBar* bar = ListRoutes->verticalScrollBar();
        bar->setValue(bar->value() + 1);
    }
}

void frmMain::TimerUp_Timer()
{
    QScrollBar* bar = ListRoutes->verticalScrollBar();
    if (bar->value() != 0) {
        bar->setValue(bar->value() - 1);
    }
}

void frmMain::ListRoutes_Click()
{
    // Restarting Timer1 on each highlight shows a picture only once the highlight stays 100 ms on
    // one route: passing over five routes in 80 ms loads one picture, the last.
    Timer1->start();
    const QListWidgetItem* item = ListRoutes->currentItem();
    const RouteList::Highlight highlight
        = RouteList::highlight(item ? item->text() : QString(), lblRouteName->text());
    m_highlightedName = highlight.highlightedName;
    m_pendingPicture = highlight.pendingPicture;
    lblLoaded->setText(highlight.loadedText);
}

void frmMain::ListRoutes_KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        chooseHighlighted();
    }
}

void frmMain::ListRoutes_MouseDown(Qt::MouseButton button, const QPoint& position)
{
    // The middle and other buttons do nothing.
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        return;
    }
    // The press acts on the route it lands on, also when no move came first:
    // the list may have scrolled under a resting pointer.
    highlightAt(position);
    // m_popupPermanent is reset on every press; openPopup sets it from the popup that opens.
    m_popupPermanent = false;
    ProgramState::current().FlashTarget = BlinkingButton::None;
    if (button == Qt::LeftButton) {
        chooseHighlighted();
    } else {
        openPopup();
    }
}

int frmMain::lineAt(const QListWidget* list, const QPoint& position)
{
    const QModelIndex item = list->indexAt(list->viewport()->mapFrom(list, position));
    // -1 where no item lies under the point.
    return item.isValid() ? item.row() : -1;
}

void frmMain::openPopup()
{
    // Only a selected item counts; a current but unselected one gives an empty text.
    const QListWidgetItem* item = highlightedItem(ListRoutes);
    const std::optional<RoutePopup::Opening> opening = RoutePopup::open(
        item ? item->text() : QString(), m_highlightedName, ProgramState::current().CurrentZip);
    // With no opening, the window stays as it is.
    if (!opening)
        return;
    lblRouteName->setText(opening->routeName);
    lblLoaded->setText(opening->loadedText);
    Timer1->start();
    ClosePopups();
    // The list is disabled before it is known whether a popup opens, and is enabled again when
    // none does.
    ListRoutes->setEnabled(false);
    m_popupName = opening->popupName;
    if (!opening->opens) {
        ListRoutes->setEnabled(true);
        return;
    }
    toolsList->clear();
    fillPopupList(toolsListHeader, opening->header);
    toolsList->addItems(opening->lines);
    // The question is no answer: it is never highlighted.
    toolsList->item(RoutePopup::QuestionRow)->setFlags(Qt::ItemIsEnabled);
    m_popupPermanent = opening->permanent;
    // The route list stays shown behind the popup but takes no input, and all six buttons stay
    // disabled until ClosePopups.
    LockForPopup();
    toolsListHeader->setEnabled(true);
    toolsListHeader->show();
    toolsList->setEnabled(true);
    toolsList->show();
}

void frmMain::LockForPopup()
{
    ListRoutes->show();
    ListRoutes->setEnabled(false);
    for (ImageButton* button : { btnLoad, btnExit, btnManage, btnRouteList, btnOptions, btnInfo })
        button->setEnabled(false);
}

void frmMain::toolsList_MouseMove(const QPoint& position)
{
    m_hoverIndex = lineAt(toolsList, position);
    // Only lines after the question become current; a row at or above it leaves the highlight
    // where it was, though m_hoverIndex still records it.
    if (m_hoverIndex > RoutePopup::QuestionRow && m_hoverIndex < toolsList->count())
        toolsList->setCurrentRow(m_hoverIndex);
}

void frmMain::toolsList_MouseDown(Qt::MouseButton button, const QPoint& position)
{
    if (button != Qt::LeftButton)
        return;
    // The press answers with the line it lands on.
    toolsList_MouseMove(position);
    // NoRow cancels. Any other line except YesRow only hides the hint and leaves the popup open.
    if (m_hoverIndex == RoutePopup::NoRow) {
        cancelPopup();
        return;
    }
    if (m_hoverIndex != RoutePopup::YesRow) {
        lblRightClick->hide();
        return;
    }
    const bool permanent = m_popupPermanent;
    // Both confirmations default to No, so Enter neither removes nor moves a route.
    const MessageBox::Answer answer = permanent
        ? MessageBox::show(RoutePopup::permanentConfirmation(m_popupName), MessageBox::Buttons::YesNo,
            MessageBox::Icon::Exclamation, RoutePopup::PermanentTitle, MessageBox::Answer::No)
        : MessageBox::show(RoutePopup::removeConfirmation(m_popupName), MessageBox::Buttons::YesNo,
            MessageBox::Icon::Exclamation, RoutePopup::RemoveTitle, MessageBox::Answer::No);
    if (answer != MessageBox::Answer::Yes) {
        cancelPopup();
        return;
    }
    // The popups close before the slow work, so its prompts show over a plain window.
    ClosePopups();
    if (permanent)
        MakeRoutePermanent();
    else
        RemoveRouteFromLibrary();
    lblRightClick->hide();
}

void frmMain::cancelPopup()
{
    // Puts back the loaded text for the route shown, dropping what the popup opening put there.
    lblLoaded->setText(RouteList::loadedTextOf(lblRouteName->text()));
    Timer1->start();
    ClosePopups();
    lblRightClick->hide();
}

RouteRemoval::Prompts frmMain::prompts()
{
    // The first callback shows a message box; the second is letPaint, for the long steps.
    return { [](const QString& text) { MessageBox::show(text); }, letPaint };
}

void frmMain::RemoveRouteFromLibrary()
{
    showRemoval(RouteRemoval::remove(m_popupName, prompts()));
}

void frmMain::showRemoval(const RouteRemoval::Result& removal)
{
    // A removal that leaves another route in view shows it at once, while a pending picture waits
    // for Timer1.
    if (removal.shown) {
        showPicture(removal.shown->picture);
        lblRouteName->setText(removal.shown->routeName);
        lblLoaded->setText(removal.shown->loadedText);
    }
    if (!removal.pendingPicture.isEmpty()) {
        m_pendingPicture = removal.pendingPicture;
        Timer1->start();
    }
    ClosePopups();
}

void frmMain::MakeRoutePermanent()
{
    const PermanentInstall::Result result = PermanentInstall::makePermanent(m_popupName, prompts());
    // Any outcome but HandedToClean ends as a cancelled popup; only a hand-over shows the removal
    // and opens the clean-up window.
    if (result.outcome != PermanentInstall::Outcome::HandedToClean) {
        cancelPopup();
        return;
    }
    showRemoval(result.removal);
    Forms::load<frmCleanUp>()->showModal();
}

void frmMain::btnInfo_Click()
{
    const QString routeName = lblRouteName->text();
    // A route with no information folder opens nothing.
    const std::optional<QString> folder = InfoDocuments::folderOf(routeName);
    if (!folder)
        return;
    m_highlightedName = routeName;
    m_infoFolder = *folder;
    infoList->clear();
    infoList->addItems(InfoDocuments::list(m_infoFolder));
    infoList->setEnabled(true);
    infoList->show();
}

void frmMain::infoList_MouseMove(const QPoint& position)
{
    m_hoverIndex = lineAt(infoList, position);
    if (m_hoverIndex >= 0 && m_hoverIndex < infoList->count())
        infoList->setCurrentRow(m_hoverIndex);
}

void frmMain::infoList_MouseDown(Qt::MouseButton button, const QPoint& position)
{
    if (button != Qt::LeftButton)
        return;
    infoList_MouseMove(position);
    // With no document highlighted nothing opens.
    const QListWidgetItem* document = highlightedItem(infoList);
    // A press with no line highlighted, or with no folder, only closes the list; a document that
    // fails to open is reported.
    if (document && !m_infoFolder.isEmpty())
        NotOpenedMessage::showIfFailed(Shell::OpenDocument(WinPath::join(m_infoFolder, document->text())));
    infoList->hide();
    infoList->setEnabled(false);
    // TimerWait restores Load and Exit after 700 ms.
    TimerWait->start();
}

void frmMain::Command1_Click()
{
    const int unwritten = StockFileList::write(letPaint);
    // Zero unwritten lines shows nothing; 3 shows "3 lines of the stock-file list could not be
    // written to" followed by the file.
    if (unwritten > 0) {
        MessageBox::show(QStringLiteral("%1 lines of the stock-file list could not be written to %2.")
                             .arg(unwritten)
                             .arg(WinPath::forDisplay(StockFileList::file())));
    }
}

void frmMain::chooseHighlighted()
{
    // Choosing uses m_highlightedName from the last highlight, not the row text, and shows the
    // pending picture at once instead of after Timer1.
    const RouteList::Choice choice = RouteList::choose(m_highlightedName, ProgramState::current().CurrentZip);
    lblRouteName->setText(choice.routeName);
    lblLoaded->setText(choice.loadedText);
    showPicture(m_pendingPicture);
    TimerWait->start();
    ListRoutes->setEnabled(false);
    ListRoutes->hide();
    lblRightClick->hide();
}

void frmMain::Timer1_Timer()
{
    showPicture(m_pendingPicture);
    Timer1->stop();
}

void frmMain::TimerWait_Timer()
{
    btnLoad->show();
    btnExit->show();
    btnLoad->setEnabled(true);
    btnExit->setEnabled(true);
    // An empty library points the user at Manage and clears the loaded text.
    if (lblRouteName->text() == LibraryIndex::AddSomeRoutes) {
        RouteList::pointAtManage();
        lblLoaded->clear();
    }
    // TimerWait fires once per start.
    TimerWait->stop();
}

void frmMain::Form_Click()
{
    lblRightClick->hide();
    // A click on the bare window stops any blink, refreshes the shown route from RouteList and
    // closes every list.
    ResetButtonImages();
    const RouteList::Refresh refresh = RouteList::refresh();
    lblRouteName->setText(refresh.routeName);
    lblLoaded->setText(refresh.loadedText);
    m_pendingPicture = refresh.pendingPicture;
    Timer1->start();
    ClosePopups();
}

void frmMain::ClosePopups()
{
    toolsListHeader->setEnabled(false);
    toolsListHeader->hide();
    toolsList->setEnabled(false);
    toolsList->hide();
    ListRoutes->hide();
    ListRoutes->setEnabled(false);
    infoList->hide();
    infoList->setEnabled(false);
    btnLoad->show();
    btnExit->show();
    // All six buttons come back, including those that LockForPopup or the route list disabled.
    for (ImageButton* button : { btnLoad, btnExit, btnManage, btnRouteList, btnOptions, btnInfo }) {
        button->setEnabled(true);
    }
}

void frmMain::holdButtons(bool held)
{
    // frmLoad asks for this while it works; releasing the buttons also resets their faces and
    // FlashTarget.
    for (ImageButton* button : { btnLoad, btnExit, btnManage, btnOptions, btnInfo, btnRouteList })
        button->setEnabled(!held);
    if (!held)
        ResetButtonImages();
}

void frmMain::lblRightClick_Click()
{
    Form_Click();
}

void frmMain::TimerFlashOn_Timer()
{
    // Each phase lights or darkens only the button that FlashTarget names.
    m_blinker.litPhase(ProgramState::current().FlashTarget);
}

void frmMain::TimerFlashOff_Timer()
{
    m_blinker.darkPhase(ProgramState::current().FlashTarget);
}

void frmMain::TimerChecker_Timer()
{
    // A Load blink is armed only when no other button is flashing, so a pending Options blink
    // keeps its place.
    if (ProgramState::current().FlashTarget == BlinkingButton::None && m_loadBlink.wanted()) {
        ProgramState::current().FlashTarget = BlinkingButton::Load;
    }
}

void frmMain::ResetButtonImages()
{
    m_blinker.rest();
    ProgramState::current().FlashTarget = BlinkingButton::None;
}

void frmMain::btnManage_Click()
{
    ProgramState& state = ProgramState::current();
    // The checks run in order. An unfinished set-up opens the welcome screen. Then a missing
    // simulator executable shows the message and makes Options blink, with the checker stopped so
    // that Load does not take over.
    if (FirstRun::setUpWanted(state.TrainSimPath, m_trainExeFound)) {
        offerWelcome();
        return;
    }
    if (Settings::trainExeMissing()) {
        MessageBox::show(LoadGate::TrainSimNotFound, MessageBox::Buttons::Ok, MessageBox::Icon::None,
            LoadGate::TrainSimNotFoundTitle);
        state.FlashTarget = BlinkingButton::Options;
        TimerChecker->stop();
        return;
    }
    ResetButtonImages();
    // Blinking stops before the window unloads.
    TimerFlashOn->stop();
    TimerFlashOff->stop();
    // Unloading first also unloads the windows opened from this one (onUnload); the Route Manager
    // then takes its place, modeless.
    unload();
    auto* routes = Forms::load<frmRoutes>();
    routes->setTrainSimPath(state.TrainSimPath);
    routes->showModeless();
}

void frmMain::btnLoad_Click()
{
    LoadSelectedRoute();
}

void frmMain::LoadSelectedRoute()
{
    // The face returns to rest before any message opens.
    btnLoad->setFace(QStringLiteral("loadoff"));
    const LoadGate::Decision decision = LoadGate::decide({ lblRouteName->text(), m_trainExeFound });
    // LoadGate may correct the route name and the loaded text before its outcome is handled.
    if (decision.routeName) {
        lblRouteName->setText(*decision.routeName);
    }
    if (decision.loadedText) {
        lblLoaded->setText(*decision.loadedText);
    }
    switch (decision.outcome) {
    case LoadGate::Outcome::NoSimulator:
        MessageBox::show(LoadGate::TrainSimNotFound, MessageBox::Buttons::Ok, MessageBox::Icon::None,
            LoadGate::TrainSimNotFoundTitle);
        TimerChecker->stop();
        return;
    case LoadGate::Outcome::StockRouteMissing:
        // A missing stock route ends with every form unloaded, as Exit does.
        MessageBox::show(FullInstallationRequired);
        UnloadAllForms(false);
        return;
    case LoadGate::Outcome::NothingChosen:
    case LoadGate::Outcome::EmptyLibrary:
        return;
    case LoadGate::Outcome::NoActivities: {
        auto* noActivities = Forms::load<frmNoAct>();
        noActivities->setRouteName(decision.loadRouteName.value_or(QString()));
        noActivities->showModal();
        return;
    }
    case LoadGate::Outcome::NotSetUp:
        offerWelcome();
        return;
    case LoadGate::Outcome::Ready: {
        // During loading the checker is stopped, and frmLoad may hold the buttons through
        // holdButtonsRequested.
        TimerChecker->stop();
        auto* load = Forms::load<frmLoad>();
        load->setRouteName(decision.loadRouteName.value_or(QString()));
        connect(load, &frmLoad::holdButtonsRequested, this, &frmMain::holdButtons);
        load->showModal();
        return;
    }
    }
}

void frmMain::btnOptions_Click()
{
    // Options takes this window's place, as the Route Manager does.
    unload();
    auto* options = Forms::load<frmOptions>();
    options->setTrainSimPath(ProgramState::current().TrainSimPath);
    options->showModeless();
}

void frmMain::btnHelp_Click()
{
    // A help file that fails to open is reported through NotOpenedMessage.
    NotOpenedMessage::showIfFailed(Shell::ShowHelp(ProgramFolder::helpFile(), QStringLiteral("TOC")));
}

void frmMain::btnExit_Click()
{
    UnloadAllForms(false);
}
