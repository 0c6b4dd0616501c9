#pragma once

#include <QObject>

class QMessageBox;

// Lets Return and Enter answer a message box when the key comes up, not when
// it goes down, so that the whole keystroke ends in the box. Answered on the
// press, the box is gone before the release: a tool that sends the release
// to the box then fails and leaves the key held, and the held key's repeats
// reach whichever window has the focus next (the route list, where Return
// chooses a route and closes it). A release whose press the box never saw,
// and the key's repeats, answer nothing.
class ReturnAnswersOnRelease : public QObject {
public:
    explicit ReturnAnswersOnRelease(QMessageBox& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMessageBox& m_box;
    bool m_pressed = false;
};
