#pragma once

#include "gui/toolkit/Forms.h"
#include "gui/toolkit/ImageButton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>

// Answers a modal dialog as the user would: as soon as a window of the class
// shows, clicks the chosen button from the dialog's own modal loop. The click
// comes after the show has returned; beforeClick sees the dialog, and the
// rest of the program as it stands while the dialog is up.
template <class Window> class AnswerWhenShown : public QObject {
public:
    explicit AnswerWhenShown(ImageButton* Window::*button, std::function<void(Window&)> beforeClick = {})
        : m_button(button)
        , m_beforeClick(std::move(beforeClick))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~AnswerWhenShown() override { QCoreApplication::instance()->removeEventFilter(this); }

    int answers() const { return m_answers; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<Form*>(watched); window && typeid(*window) == typeid(Window)) {
                ++m_answers;
                auto* dialog = static_cast<Window*>(window);
                QMetaObject::invokeMethod(
                    dialog,
                    [this, dialog] {
                        if (m_beforeClick)
                            m_beforeClick(*dialog);
                        (dialog->*m_button)->click();
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ImageButton* Window::*m_button;
    std::function<void(Window&)> m_beforeClick;
    int m_answers = 0;
};
