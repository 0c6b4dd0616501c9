#include "gui/toolkit/WholeTextTip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace WholeTextTip {

bool answer(QWidget* control, QEvent* event, const QString& shown, const QString& whole)
{
    if (event->type() != QEvent::ToolTip || !control->toolTip().isEmpty())
        return false;
    if (shown != whole)
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole, control);
    else
        QToolTip::hideText();
    return true;
}

} // namespace WholeTextTip
