#include "UnreadableFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

bool makeUnreadableFile(const QString& nativePath)
{
    // A socket's own path must be short; it is bound where it is and then
    // moved into place.
    QTemporaryDir scratch(QStringLiteral("/tmp/sock-XXXXXX"));
    const QByteArray bound = QFile::encodeName(scratch.filePath(QStringLiteral("s")));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (!scratch.isValid() || bound.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(bound.cbegin(), bound.cend(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return made && std::rename(bound.constData(), QFile::encodeName(nativePath).constData()) == 0;
}
