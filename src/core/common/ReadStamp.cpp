/*
 * Captures a path's device, inode, size and modification and change times when it is read, then
 * takes a fresh stamp on each unchanged() call to decide whether the earlier read still holds.
 * take() must come first; until then unchanged() answers false.
 */
#include "core/common/ReadStamp.h"

#include "core/common/FileTimes.h"
#include "core/common/WinPath.h"

#include <QFile>

bool ReadStamp::Stamp::operator==(const Stamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && FileTimes::same(modified, other.modified) && FileTimes::same(changed, other.changed);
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
    const timespec readAt = FileTimes::coarseNow();
    m_stamp = stampOf(path);
    m_taken = true;
    // A missing path is trusted. Otherwise both times must be earlier than the coarse clock at the
    // read, or later checks answer false until the next take().
    m_trusted = !m_stamp
        || (FileTimes::earlier(m_stamp->modified, readAt) && FileTimes::earlier(m_stamp->changed, readAt));
}

bool ReadStamp::unchanged(const QString& path) const
{
    if (!m_taken || !m_trusted)
        return false;
    const std::optional<Stamp> now = stampOf(path);
    // Existence must agree: a path that appeared or vanished counts as changed. When both stamps
    // exist, every field must match.
    return now.has_value() == m_stamp.has_value() && (!now || *now == *m_stamp);
}
