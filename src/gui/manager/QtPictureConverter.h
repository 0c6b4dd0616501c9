#pragma once

#include <QByteArray>
#include <optional>

namespace QtPictureConverter {

// Converts a picture file's bytes (GIF, BMP, any format Qt reads) to a JPEG
// of quality 80, in memory; nothing when the picture cannot be read.
std::optional<QByteArray> convert(const QByteArray& picture);

// Makes the import pass convert route pictures with it.
void install();

} // namespace QtPictureConverter
