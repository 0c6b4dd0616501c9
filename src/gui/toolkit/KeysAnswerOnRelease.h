#pragma once

#include <QObject>

class QMessageBox;

// Lets Return, Enter and Escape answer a message box when the key comes up,
// not when it goes down, so that the whole keystroke ends in the box.
// Answered on the press, the box is gone before the release: a tool that
// sends the release to the box then fails and leaves the key held, and the
// held key's repeats reach whichever window has the focus next (the route
// list, where Return chooses a route and closes it; the next message, which
// Escape closes before it is seen). A release whose press the box never saw,
// and the key's repeats, answer nothing. On the release the press is handed
// on to the box as it came, so the box answers as it would have.
class KeysAnswerOnRelease : public QObject {
public:
    explicit KeysAnswerOnRelease(QMessageBox& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_pressed = 0;
    bool m_handingOn = false;
};
