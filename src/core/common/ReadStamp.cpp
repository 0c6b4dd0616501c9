#include "core/common/ReadStamp.h"

#include "core/common/WinPath.h"

#include <QFile>

#include <time.h>

namespace {

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

} // namespace

bool ReadStamp::Stamp::operator==(const Stamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

std::optional<ReadStamp::Stamp> ReadStamp::stampOf(const QString& path)
{
    const QString native = WinPath::toNative(path);
    struct stat st;
    if (native.isEmpty() || ::stat(QFile::encodeName(native).constData(), &st) != 0)
        return std::nullopt;
    return Stamp { st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim };
}

void ReadStamp::take(const QString& path)
{
    // The clock is read first: any later change stamps the path with this
    // time or a later one.
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    m_stamp = stampOf(path);
    m_taken = true;
    m_trusted = !m_stamp || (earlier(m_stamp->modified, now) && earlier(m_stamp->changed, now));
}

bool ReadStamp::unchanged(const QString& path) const
{
    if (!m_taken || !m_trusted)
        return false;
    const std::optional<Stamp> now = stampOf(path);
    return now.has_value() == m_stamp.has_value() && (!now || *now == *m_stamp);
}
