/*
 * Passes each setting to the bar while it still exists, then calls refresh. refresh throttles by
 * the clock: the first call always repaints and runs events, and later ones do so only once
 * RefreshMs has passed since the last time.
 */
#include "ProgressBarSink.h"

#include "CaptionProgressBar.h"

#include <QCoreApplication>

ProgressBarSink::ProgressBarSink(CaptionProgressBar* bar, Clock clock)
    : m_bar(bar)
    , m_clock(std::move(clock))
{
    m_elapsed.start();
}

void ProgressBarSink::setCaption(const QString& caption)
{
    if (m_bar) {
        m_bar->setCaption(caption);
    }
    refresh();
}

void ProgressBarSink::setValue(int value)
{
    if (m_bar) {
        m_bar->setValue(value);
    }
    refresh();
}

void ProgressBarSink::setMaximum(int maximum)
{
    if (m_bar) {
        m_bar->setMax(maximum);
    }
    refresh();
}

void ProgressBarSink::setBarColor(long bgrColor)
{
    if (m_bar) {
        m_bar->setBarColor(bgrColor);
    }
    refresh();
}

void ProgressBarSink::yieldToEvents()
{
    refresh();
}

void ProgressBarSink::refresh()
{
    const qint64 time = now();
    // For example, after a refresh at 100 ms a call at 125 returns at once, and one at 130
    // repaints and runs events.
    if (m_refreshed && time - m_lastRefresh < RefreshMs) {
        return;
    }
    m_refreshed = true;
    m_lastRefresh = time;
    if (m_bar && m_bar->isVisible()) {
        m_bar->repaint();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

qint64 ProgressBarSink::now() const
{
    return m_clock ? m_clock() : m_elapsed.elapsed();
}
