#pragma once

#include <QByteArray>
#include <QSize>
#include <optional>

namespace Jpeg {

// A JPEG's size in pixels as its frame header states it, read without
// decoding the picture. Nothing when the bytes are no JPEG, end before the
// frame header, or state a size of zero.
std::optional<QSize> sizeOf(const QByteArray& bytes);

} // namespace Jpeg
