#pragma once

#include <QString>
#include <optional>

// The CRC-32 of a file's bytes, as a zip directory records it for an entry;
// nothing when the file cannot be read (FileSystem::readInPieces).
std::optional<quint32> fileCrc32(const QString& path);
