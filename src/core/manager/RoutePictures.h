#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The route picture (Library::picture) and the conversion of a route's GIF
// and BMP pictures to JPEG. Decoding pictures
// needs the GUI library, which this layer does not link, so the program
// installs a converter at start-up.
namespace RoutePictures {

// Turns the bytes of a picture file into the bytes of a JPEG of quality 80;
// nothing when the picture cannot be read.
using Converter = std::function<std::optional<QByteArray>(const QByteArray& picture)>;

void setConverter(Converter converter);
// Nothing when no converter is installed or it cannot read the picture.
std::optional<QByteArray> toJpeg(const QByteArray& picture);

// Puts the shipped placeholder over the route picture, so that a route the
// picture phase finds nothing for still shows one, and a route added again
// does not keep the picture of its earlier copy. False when it could not.
[[nodiscard]] bool copyPlaceholder(const QString& routeKey);

} // namespace RoutePictures
