/*
 * Gives libzip a read-only source over a regular file's bytes, from a start position to the file's
 * end. create opens and checks the file, then hands a heap Source to zip_source_function_create
 * with callback as its function. libzip then drives Source::command with open, read, stat, seek,
 * tell and error commands, and ends with ZIP_SOURCE_FREE, which deletes the Source and so closes
 * the descriptor. The Source keeps its own read position and fills its buffer with pread, so the
 * descriptor's file offset never moves.
 */
#include "core/common/ZipFileSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr zip_uint64_t BufferSize = 256 * 1024;

// What the source reads, and the part of it last read into the buffer.
// Offsets count from the source's start in the file.
class Source {
public:
    // m_size counts only the bytes from start on; create refuses a start past the file's end, so
    // this subtraction cannot wrap.
    Source(int fd, zip_uint64_t start, const struct stat& st)
        : m_fd(fd)
        , m_start(start)
        , m_size(zip_uint64_t(st.st_size) - start)
        , m_mtime(st.st_mtime)
    {
        zip_error_init(&m_error);
    }
    // The Source owns the descriptor, whether libzip frees it or create deletes it after libzip
    // declined it.
    ~Source()
    {
        ::close(m_fd);
        zip_error_fini(&m_error);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // Opening rewinds to the source's start; the buffered piece is kept and may serve the
            // next read.
            m_offset = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            return stat(data, length);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_SEEK:
            return seek(data, length);
        case ZIP_SOURCE_TELL:
            return zip_int64_t(m_offset);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_ACCEPT_EMPTY, -1);
        case ZIP_SOURCE_ACCEPT_EMPTY:
            // An empty file is no archive, as for libzip's file source.
            return 0;
        default:
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

private:
    // As much as is asked, up to the end; fewer bytes only where the file
    // ended early.
    zip_int64_t read(char* data, zip_uint64_t length)
    {
        // Clamps the request to what remains: with m_size 100 and m_offset 90, a request of 50
        // becomes 10; the inner min keeps the subtraction from wrapping should the offset stand
        // past the end.
        length = std::min(length, m_size - std::min(m_offset, m_size));
        zip_uint64_t done = 0;
        while (done < length) {
            const zip_uint64_t wanted = length - done;
            // The offset lies inside the piece last read; m_buffered 0 means there is no piece.
            if (m_offset >= m_bufferedAt && m_offset < m_bufferedAt + m_buffered) {
                const zip_uint64_t taken = std::min(wanted, m_bufferedAt + m_buffered - m_offset);
                std::memcpy(data + done, m_buffer.data() + (m_offset - m_bufferedAt), taken);
                done += taken;
                m_offset += taken;
                continue;
            }
            // A piece as large as the buffer goes straight where it is asked
            // for; a smaller one comes with what follows it.
            const bool direct = wanted >= m_buffer.size();
            // A request of 300000 bytes that misses the 262144-byte buffer is read straight into
            // data; one of 4000 bytes fills the buffer with up to 262144 bytes from the offset
            // (fewer near the end), and the next pass copies from it.
            const ssize_t got = ::pread(m_fd, direct ? data + done : m_buffer.data(),
                direct ? wanted : std::min<zip_uint64_t>(m_buffer.size(), m_size - m_offset),
                off_t(m_start + m_offset));
            // An interrupted pread is retried before the buffer is touched.
            if (got < 0 && errno == EINTR)
                continue;
            // The buffer may hold partial bytes now, so it is marked empty before the failure
            // return below.
            if (!direct)
                m_buffered = 0;
            if (got < 0) {
                zip_error_set(&m_error, ZIP_ER_READ, errno);
                return -1;
            }
            // The file ended early, so fewer bytes than asked are returned.
            if (got == 0)
                break;
            if (direct) {
                done += zip_uint64_t(got);
                m_offset += zip_uint64_t(got);
            } else {
                // The offset stays put; the next pass copies from the freshly filled buffer.
                m_bufferedAt = m_offset;
                m_buffered = zip_uint64_t(got);
            }
        }
        return zip_int64_t(done);
    }

    zip_int64_t stat(void* data, zip_uint64_t length)
    {
        // Fails, with the error set, when the space libzip passed is too small for a zip_stat_t.
        zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = m_size;
        st->mtime = m_mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }

    zip_int64_t seek(void* data, zip_uint64_t length)
    {
        // The whence and offset come from data and are checked against m_size; each pread carries
        // its own position, so only m_offset changes.
        const zip_int64_t offset = zip_source_seek_compute_offset(m_offset, m_size, data, length, &m_error);
        if (offset < 0)
            return -1;
        m_offset = zip_uint64_t(offset);
        return 0;
    }

    int m_fd;
    zip_uint64_t m_start;
    zip_uint64_t m_size;
    time_t m_mtime;
    zip_uint64_t m_offset = 0;
    std::vector<char> m_buffer = std::vector<char>(BufferSize);
    // Source offset of the buffer's first byte; m_buffered says how many bytes there are valid.
    zip_uint64_t m_bufferedAt = 0;
    zip_uint64_t m_buffered = 0;
    zip_error_t m_error;
};

zip_int64_t callback(void* source, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    // FREE is answered here rather than in command, since it destroys the object command would run
    // on.
    if (command == ZIP_SOURCE_FREE) {
        delete static_cast<Source*>(source);
        return 0;
    }
    return static_cast<Source*>(source)->command(data, length, command);
}

} // namespace

namespace ZipFileSource {

zip_source_t* create(const QByteArray& nativeName, zip_uint64_t start, zip_error_t* error)
{
    // Opened without waiting, so that a pipe under the archive's name
    // cannot hold the program up; only a regular file is read.
    const int fd = ::open(nativeName.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        zip_error_set(error, ZIP_ER_OPEN, errno);
        return nullptr;
    }
    struct stat st;
    // A pipe or directory, or a start past the end, is refused with EINVAL.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || zip_uint64_t(st.st_size) < start) {
        zip_error_set(error, ZIP_ER_OPEN, EINVAL);
        ::close(fd);
        return nullptr;
    }
    auto* source = new Source(fd, start, st);
    zip_source_t* created = zip_source_function_create(&callback, source, error);
    // libzip did not take the source, so it is deleted here, closing the descriptor.
    if (!created)
        delete source;
    return created;
}

} // namespace ZipFileSource
