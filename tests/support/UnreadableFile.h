#pragma once

#include <QString>

// Puts a file that no one can open for reading at the native path: a socket,
// which not even root can read, whom permission bits do not stop. False when
// it cannot be made.
bool makeUnreadableFile(const QString& nativePath);
