#include "Form.h"

#include "Forms.h"
#include "ProgramTitle.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

Form::Form(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(ProgramTitle));
}

Form::~Form()
{
    if (m_loaded) {
        Forms::remove(this);
    }
}

void Form::showModeless()
{
    if (!m_loaded) {
        return;
    }
    Forms::bringToFront(this);
    if (isVisible()) {
        raise();
        return;
    }
    show();
    requestActivation();
}

void Form::showModal()
{
    if (!m_loaded || m_modalLoop) {
        return;
    }
    const QPointer<Form> owner = Forms::active();
    QEventLoop loop;
    m_modalLoop = &loop;
    Forms::pushModal(this);
    setWindowModality(Qt::ApplicationModal);
    show();
    requestActivation();
    if (m_loaded) {
        loop.exec(QEventLoop::DialogExec);
    }
    m_modalLoop = nullptr;
    Forms::popModal(this);
    if (!m_loaded) {
        deleteLater();
    }
    if (owner && owner->m_loaded) {
        owner->requestActivation();
    }
}

bool Form::unload()
{
    if (!m_loaded) {
        return true;
    }
    if (m_unloading) {
        return false;
    }
    m_unloading = true;
    const bool allowed = queryUnload();
    if (allowed) {
        onUnload();
    }
    m_unloading = false;
    if (!allowed) {
        return false;
    }
    m_activationPending = false;
    hide();
    Forms::remove(this);
    m_loaded = false;
    if (m_modalLoop) {
        // showModal deletes the window once its loop has returned.
        m_modalLoop->exit();
    } else {
        deleteLater();
    }
    return true;
}

void Form::centre()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    // The client area is centred: its size is known before the window manager
    // has framed the window, the frame's only afterwards, and centring the
    // frame once known moved the window down by half the title bar after the
    // first showing. move() places the frame, so the frame's margin is added.
    const QPoint frameMargin = geometry().topLeft() - pos();
    move(area.topLeft() + centredOrigin(area.size(), size()) - frameMargin);
}

QPoint Form::centredOrigin(const QSize& screen, const QSize& window)
{
    return { (screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2 };
}

void Form::setBackground(const QPixmap& picture)
{
    m_background = picture;
    setFixedSize(picture.deviceIndependentSize().toSize());
    update();
}

void Form::closeEvent(QCloseEvent* event)
{
    // The close box asks the window to unload, and the window may refuse.
    event->ignore();
    if (!m_closeBoxButton) {
        unload();
        return;
    }
    if (m_closeBoxButton->isEnabled()) {
        m_closeBoxButton->click();
    }
}

void Form::paintEvent(QPaintEvent* event)
{
    if (m_background.isNull()) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void Form::requestActivation()
{
    m_activationPending = true;
    Forms::scheduleActivation();
}
