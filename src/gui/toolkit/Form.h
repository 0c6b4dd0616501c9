#pragma once

#include <QDialog>
#include <QPixmap>

class QAbstractButton;
class QEventLoop;

// A window of the program with the product's lifecycle: loaded through
// Forms::load, shown modeless or modal, and unloaded, which may be refused.
// Unloading defers the deletion, so a handler of the window can unload its
// own window and go on running (load the next, unload me, show the next
// modally).
class Form : public QDialog {
    Q_OBJECT

public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    bool isLoaded() const { return m_loaded; }

    // Shows the window and, when it was hidden, activates it once it is the
    // active window.
    void showModeless();
    // Shows the window modally and returns once it has unloaded. The window
    // that was active before activates again when the whole chain returns:
    // a modal window that hands over to another does not make it flicker
    // through an activation in between.
    void showModal();
    // False when the window refuses (queryUnload) and stays loaded.
    bool unload();

    // Centres the window's client area on its screen, in whole pixels, the
    // same way at every showing.
    void centre();
    static QPoint centredOrigin(const QSize& screen, const QSize& window);

    // The window takes the picture's size and keeps it.
    void setBackground(const QPixmap& picture);

    // The title bar's close box does what this button does, and nothing while
    // the button is disabled: a window that hands over or gives back another
    // window's buttons on OK, or undoes on Cancel, must not be left by a way
    // round it, and a progress window whose OK waits for the end of its pass
    // cannot be closed before. Without one the close box only unloads.
    void setCloseBoxButton(QAbstractButton* button) { m_closeBoxButton = button; }
    QAbstractButton* closeBoxButton() const { return m_closeBoxButton; }

public slots:
    // Escape must not hide a window behind the lifecycle's back: windows close
    // through their own buttons or the title bar's close box.
    void reject() override { }

protected:
    virtual void onLoad() { }
    // Runs when the window first shows and whenever it becomes the active
    // window again after a modal window it opened has closed.
    virtual void activate() { }
    virtual bool queryUnload() { return true; }
    virtual void onUnload() { }

    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class Forms;

    void requestActivation();

    QPixmap m_background;
    // One of the window's own controls, so it lives as long as the window.
    QAbstractButton* m_closeBoxButton = nullptr;
    QEventLoop* m_modalLoop = nullptr;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_activationPending = false;
    bool m_activating = false;
};
