/*
 * Gives RoutePictures a converter that decodes any image Qt can read and re-encodes it in memory
 * as a JPEG byte array.
 */
#include "gui/manager/QtPictureConverter.h"

#include "core/manager/RoutePictures.h"

#include <QBuffer>
#include <QImage>

namespace QtPictureConverter {

std::optional<QByteArray> convert(const QByteArray& picture)
{
    const QImage image = QImage::fromData(picture);
    if (image.isNull())
        return std::nullopt;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 80))
        return std::nullopt;
    return jpeg;
}

void install()
{
    RoutePictures::setConverter(convert);
}

} // namespace QtPictureConverter
