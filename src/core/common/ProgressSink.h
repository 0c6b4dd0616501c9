#pragma once

#include <QString>

// What a pass tells its progress window. A pass never touches a widget; the
// window implements this over its caption progress bar, tests record it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setValue(int value) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setBarColor(long bgrColor) = 0;
    // A long walk calls this after every entry, so that its window stays
    // painted and its animation timers run; nothing by default.
    virtual void yieldToEvents() { }
};

namespace BarColor {
inline constexpr long Green = 49152;
inline constexpr long Red = 221;
// Done, but not all of it as it was meant: the caption says what differs.
inline constexpr long Amber = 0x0080FF;
} // namespace BarColor
