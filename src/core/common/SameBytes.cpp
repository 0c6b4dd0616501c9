/*
 * Reads both files whole into memory and compares the bytes.
 */
#include "core/common/SameBytes.h"

#include "core/common/FileSystem.h"

bool sameBytes(const QString& a, const QString& b)
{
    const std::optional<QByteArray> first = FileSystem::readFile(a);
    const std::optional<QByteArray> second = FileSystem::readFile(b);
    return first && second && *first == *second;
}
