/*
 * Answers a control's tooltip request with its whole text: answer offers it only when the drawn
 * text differs from the whole, and answerWhole shows whatever it is given, or hides the tip when
 * that is empty.
 */
#include "gui/toolkit/WholeTextTip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace WholeTextTip {

bool answer(QWidget* control, QEvent* event, const QString& shown, const QString& whole)
{
    return answerWhole(control, event, shown != whole ? whole : QString());
}

bool answerWhole(QWidget* control, QEvent* event, const QString& whole)
{
    if (event->type() != QEvent::ToolTip || !control->toolTip().isEmpty())
        return false;
    if (!whole.isEmpty())
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole, control);
    else
        QToolTip::hideText();
    return true;
}

} // namespace WholeTextTip
