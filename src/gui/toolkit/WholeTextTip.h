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

// The same, answered with the whole text whether or not all of it is drawn
// (none when it is empty): for a control whose tooltip is where its long
// texts are always read.
bool answerWhole(QWidget* control, QEvent* event, const QString& whole);

} // namespace WholeTextTip
