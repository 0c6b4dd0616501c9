/*
 * Paints the label's text on one line, elided to the contents width by the elide mode. Tooltip
 * events go to WholeTextTip with both the painted and the whole text.
 */
#include "gui/toolkit/ElidedLabel.h"

#include "gui/toolkit/WholeTextTip.h"

#include <QPainter>

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), m_elideMode, contentsRect().width());
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // TextSingleLine draws any line breaks in the text as spaces, keeping it on one line.
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}

bool ElidedLabel::event(QEvent* event)
{
    return WholeTextTip::answer(this, event, shownText(), text()) || QLabel::event(event);
}
