#pragma once

#include <QByteArray>
#include <QSize>
#include <optional>

// A JPEG's size in pixels as its frame header states it, read without
// decoding the picture. Nothing when the bytes are no JPEG, end before the
// frame header, or state a size of zero.
std::optional<QSize> jpegSize(const QByteArray& bytes);
