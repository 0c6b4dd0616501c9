#pragma once

#include <QByteArrayView>

// Writes through a file descriptor that the caller opened.
namespace FileDescriptor {

// Writes every byte, going on after an interrupted or short write. False,
// errno telling why, when they could not all be written; a write that takes
// nothing counts as a full disk (ENOSPC).
[[nodiscard]] bool writeAll(int fd, QByteArrayView bytes);

} // namespace FileDescriptor
