#pragma once

#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>

// Clicks a window's button as soon as it is enabled, from the event loop that
// is running then: the way a user ends a progress window whose modal loop a
// test cannot reach. The click comes after the handler that enabled the
// button has returned. Or, the other way a user leaves, closes the window
// with its title bar's close box instead.
template <class Window> class ClickWhenEnabled : public QObject {
public:
    enum class Leave { ByButton, ByCloseBox };

    // beforeClick sees the window just before the click, as the user leaves it.
    explicit ClickWhenEnabled(ImageButton* Window::*button, std::function<void(Window&)> beforeClick = {},
        Leave leave = Leave::ByButton)
        : m_button(button)
        , m_beforeClick(std::move(beforeClick))
        , m_leave(leave)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ClickWhenEnabled() override { QCoreApplication::instance()->removeEventFilter(this); }

    int clicks() const { return m_clicks; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            Window* window = Forms::find<Window>();
            ImageButton* button = window ? window->*m_button : nullptr;
            if (button && watched == button && button->isEnabled()) {
                ++m_clicks;
                QMetaObject::invokeMethod(
                    button,
                    [this, window, button] {
                        if (m_beforeClick)
                            m_beforeClick(*window);
                        if (m_leave == Leave::ByCloseBox)
                            window->close();
                        else
                            button->click();
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ImageButton* Window::*m_button;
    std::function<void(Window&)> m_beforeClick;
    Leave m_leave;
    int m_clicks = 0;
};
