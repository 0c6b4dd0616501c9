#include "ReturnAnswersOnRelease.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {
bool isReturn(const QKeyEvent& key)
{
    const bool plain = key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier;
    return plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}
} // namespace

ReturnAnswersOnRelease::ReturnAnswersOnRelease(QMessageBox& box)
    : m_box(box)
{
    // The key goes to the box itself, or to the button that has the focus.
    box.installEventFilter(this);
    for (QAbstractButton* button : box.buttons()) {
        button->installEventFilter(this);
    }
}

bool ReturnAnswersOnRelease::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!isReturn(key))
        return QObject::eventFilter(watched, event);
    if (key.isAutoRepeat())
        return true;
    if (event->type() == QEvent::KeyPress) {
        m_pressed = true;
        return true;
    }
    if (!m_pressed)
        return true;
    m_pressed = false;
    // As on the press before: the button with the focus answers, else the
    // box's default one.
    auto* focused = qobject_cast<QPushButton*>(m_box.focusWidget());
    if (QPushButton* button = focused ? focused : m_box.defaultButton())
        button->click();
    return true;
}
