#pragma once

#include <time.h>

// File times as the system stamps them. A change stamps a file with the
// coarse clock, so two changes within one of its ticks may leave the same
// time: a reader that takes coarseNow() before it reads, and finds the file's
// time earlier than that, knows any later change will show.
namespace FileTimes {

inline bool same(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

inline bool earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

inline timespec coarseNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

} // namespace FileTimes
