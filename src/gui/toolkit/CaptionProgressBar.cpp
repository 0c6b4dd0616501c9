/*
 * Paints the bar itself: a black ground, a part filled in proportion to value over max, and the
 * elided caption centred in white. Every setter asks for a repaint. Tooltip events go to
 * WholeTextTip with the full caption.
 */
#include "CaptionProgressBar.h"

#include "gui/toolkit/WholeTextTip.h"

#include <QPainter>

#include <algorithm>

CaptionProgressBar::CaptionProgressBar(QWidget* parent)
    : QWidget(parent)
{
}

void CaptionProgressBar::setValue(int value)
{
    m_value = value;
    update();
}

void CaptionProgressBar::setMax(int max)
{
    m_max = max;
    update();
}

void CaptionProgressBar::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void CaptionProgressBar::setBarColor(long bgrColor)
{
    m_barColor = bgrColor;
    update();
}

void CaptionProgressBar::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

QString CaptionProgressBar::shownCaption() const
{
    return fontMetrics().elidedText(m_caption, m_elideMode, width());
}

QColor CaptionProgressBar::colorFromBgr(long bgrColor)
{
    // The low byte is red, so DesignColor 0x0080FF gives red 255, green 128, blue 0.
    return QColor(static_cast<int>(bgrColor & 0xFF), static_cast<int>((bgrColor >> 8) & 0xFF),
        static_cast<int>((bgrColor >> 16) & 0xFF));
}

QSize CaptionProgressBar::sizeHint() const
{
    return { 300, 24 };
}

void CaptionProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // A max of zero or less draws no fill at all, which also keeps the division below from
    // dividing by zero.
    if (m_max > 0) {
        // The value is clamped to 0..max, and the product is taken in 64 bits; for example, width
        // 424, value 50 and max 100 fill 212 pixels.
        const qint64 filled = qint64(width()) * std::clamp(m_value, 0, m_max) / m_max;
        painter.fillRect(0, 0, static_cast<int>(filled), height(), colorFromBgr(m_barColor));
    }
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, shownCaption());
}

bool CaptionProgressBar::event(QEvent* event)
{
    // Events that WholeTextTip does not take go on to QWidget.
    return WholeTextTip::answerWhole(this, event, m_caption) || QWidget::event(event);
}
