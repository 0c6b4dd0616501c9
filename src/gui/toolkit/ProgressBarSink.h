#pragma once

#include "core/common/ProgressSink.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>

class CaptionProgressBar;

// Drives a caption progress bar from a pass that runs on the user-interface
// thread. So that the window stays painted without letting the user start
// anything in the middle of the pass, it repaints and runs pending events,
// user input excluded, at most every RefreshMs.
class ProgressBarSink : public ProgressSink {
public:
    static constexpr qint64 RefreshMs = 30;
    // Milliseconds from any fixed start; tests pass their own.
    using Clock = std::function<qint64()>;

    explicit ProgressBarSink(CaptionProgressBar* bar, Clock clock = {});

    void setCaption(const QString& caption) override;
    void setValue(int value) override;
    void setMaximum(int maximum) override;
    void setBarColor(long bgrColor) override;
    void yieldToEvents() override;

private:
    void refresh();
    qint64 now() const;

    QPointer<CaptionProgressBar> m_bar;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    qint64 m_lastRefresh = 0;
    bool m_refreshed = false;
};
