/*
 * Loops on ::write, moving past each partial write, until every byte is out or a write fails.
 */
#include "core/common/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace FileDescriptor {

bool writeAll(int fd, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        // An interrupted write is retried where it stood; a write of zero ends the loop instead of
        // spinning.
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        done += put;
    }
    return true;
}

} // namespace FileDescriptor
