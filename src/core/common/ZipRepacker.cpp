#include "core/common/ZipRepacker.h"

#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/WinPath.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Entries are read through this buffer, so memory does not grow with them.
constexpr std::size_t ReadBufferSize = 256 * 1024;

// The check runs on up to this many threads beside the copy, each with a
// share of at least EntriesPerChecker entries.
constexpr qsizetype MaxCheckers = 4;
constexpr qsizetype EntriesPerChecker = 500;

} // namespace

std::optional<int> ZipRepacker::addSource(const QString& archive)
{
    const QString native = WinPath::toNative(archive);
    std::optional<OpenZip> opened = ZipFile::openWithNames(native);
    if (!opened)
        return std::nullopt;
    Source source { std::move(opened->archive), native, {} };
    const zip_int64_t count = zip_get_num_entries(source.archive.get(), 0);
    source.entries.reserve(count);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        source.entries.append({ ZipEntries::storedPath(source.archive.get(), index),
            !opened->namedWithNul.contains(i) && !ZipEntries::isSymbolicLink(source.archive.get(), index) });
    }
    m_sources.push_back(std::move(source));
    return int(m_sources.size()) - 1;
}

void ZipRepacker::add(int source, int index, const QString& path)
{
    m_plan.append({ source, zip_uint64_t(index), path });
}

// A small archive is checked before it is written. A large one is checked
// by other threads while this one writes it, since inflating every entry is
// most of a rebuild's work.
bool ZipRepacker::write(const QString& output)
{
    setProgress(0);
    m_failedOnSources = m_plan.isEmpty();
    const QString native = WinPath::toNative(output);
    if (m_plan.isEmpty() || native.isEmpty() || !FileSystem::makePath(WinPath::parentOf(output)))
        return false;
    const int checkers = int(std::min<qsizetype>(
        { MaxCheckers, m_plan.size() / EntriesPerChecker, qsizetype(std::thread::hardware_concurrency()) }));
    if (checkers == 0 && !isIntact(0, m_plan.size(), false)) {
        m_failedOnSources = true;
        return false;
    }
    std::atomic<bool> intact = true;
    std::vector<std::thread> threads;
    for (int part = 0; part < checkers; ++part) {
        threads.emplace_back([this, &intact, part, checkers] {
            const qsizetype count = m_plan.size();
            if (!isIntact(count * part / checkers, count * (part + 1) / checkers, true))
                intact = false;
        });
    }
    const bool written = writeArchive(native);
    for (std::thread& thread : threads)
        thread.join();
    m_failedOnSources = !intact;
    if (!written || !intact)
        return false;
    setProgress(100);
    return true;
}

bool ZipRepacker::writeArchive(const QString& native)
{
    if (FileSystem::injectFault(FileSystem::Operation::Write))
        return false;
    int errorCode = 0;
    zip_t* archive = zip_open(QFile::encodeName(native).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive)
        return false;
    if (!copyPlanned(archive)) {
        zip_discard(archive);
        return false;
    }
    // libzip copies the data inside zip_close().
    zip_register_progress_callback_with_state(archive, 0.01, &ZipRepacker::progressChanged, nullptr, this);
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    WinPath::noteCreated(native);
    return true;
}

// Another thread reads through handles of its own: a libzip archive must not
// be shared between threads.
bool ZipRepacker::isIntact(qsizetype first, qsizetype end, bool ownHandles) const
{
    std::vector<char> buffer(ReadBufferSize);
    std::vector<ZipHandle> handles(m_sources.size());
    for (qsizetype i = first; i < end; ++i) {
        const auto source = std::size_t(m_plan[i].source);
        if (ownHandles && !handles[source])
            handles[source] = ZipFile::openForReading(m_sources[source].native);
        zip_t* archive = ownHandles ? handles[source].get() : m_sources[source].archive.get();
        if (!archive || !ZipEntries::readsThrough(archive, m_plan[i].index, buffer))
            return false;
    }
    return true;
}

bool ZipRepacker::copyPlanned(zip_t* output)
{
    for (const Planned& planned : std::as_const(m_plan)) {
        zip_t* source = m_sources[std::size_t(planned.source)].archive.get();
        zip_stat_t stat;
        zip_source_t* data = zip_stat_index(source, planned.index, 0, &stat) == 0
            ? zip_source_zip(output, source, planned.index, ZIP_FL_COMPRESSED, 0, -1)
            : nullptr;
        if (!data)
            return false;
        const QByteArray name = QString(planned.path).replace(QLatin1Char('\\'), QLatin1Char('/')).toUtf8();
        const zip_int64_t added = zip_file_add(output, name.constData(), data, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            zip_source_free(data);
            return false;
        }
        // Without the source's own method libzip would compress a stored
        // entry again.
        if (zip_set_file_compression(output, zip_uint64_t(added), zip_int32_t(stat.comp_method), 0) != 0)
            return false;
    }
    return true;
}

void ZipRepacker::progressChanged(zip_t*, double fraction, void* repacker)
{
    static_cast<ZipRepacker*>(repacker)->setProgress(std::clamp(int(fraction * 100), 0, 99));
}
