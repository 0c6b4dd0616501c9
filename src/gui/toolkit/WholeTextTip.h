#pragma once

class QEvent;
class QString;
class QWidget;

// A control that draws its text cut to its width shows the whole text in its
// tooltip, so that every word of it can still be read in the window.
namespace WholeTextTip {

// Answers the control's tooltip request: the whole text when what is drawn
// is not all of it, none when it is. A control given a tooltip of its own
// keeps it. True when the event was such a request and has been answered.
bool answer(QWidget* control, QEvent* event, const QString& shown, const QString& whole);

} // namespace WholeTextTip
