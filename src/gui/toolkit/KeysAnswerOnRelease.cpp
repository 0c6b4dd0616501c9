/*
 * Holds back each plain Return, Enter or Escape press that reaches the box or one of its buttons,
 * and on the matching release sends that press to the same object, so the box answers only once
 * the key is up. Held back and answered keystrokes never reach the object.
 */
#include "KeysAnswerOnRelease.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace {
bool answers(const QKeyEvent& key)
{
    const bool plain = key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier;
    return plain
        && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape);
}
} // namespace

KeysAnswerOnRelease::KeysAnswerOnRelease(QMessageBox& box)
{
    // The key goes to the box itself, or to the button that has the focus.
    box.installEventFilter(this);
    for (QAbstractButton* button : box.buttons()) {
        button->installEventFilter(this);
    }
}

bool KeysAnswerOnRelease::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // m_handingOn lets the re-sent press through to the box's own handling instead of being held
    // back again.
    if (m_handingOn || !answers(key))
        return QObject::eventFilter(watched, event);
    if (key.isAutoRepeat())
        return true;
    if (event->type() == QEvent::KeyPress) {
        m_pressed = key.key();
        return true;
    }
    // A release of another key, or of one whose press was not seen here, is swallowed and answers
    // nothing.
    if (m_pressed != key.key())
        return true;
    m_pressed = 0;
    QKeyEvent press(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
    m_handingOn = true;
    QCoreApplication::sendEvent(watched, &press);
    m_handingOn = false;
    return true;
}
