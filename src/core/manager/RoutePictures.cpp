/*
 * Keeps one picture converter in a function-local static, set by setConverter and called by
 * toJpeg, and copies the settings folder's svnoimage.jpg over a route's picture path.
 */
#include "core/manager/RoutePictures.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

namespace RoutePictures {
namespace {

Converter& installed()
{
    static Converter converter;
    return converter;
}

} // namespace

void setConverter(Converter converter)
{
    installed() = std::move(converter);
}

std::optional<QByteArray> toJpeg(const QByteArray& picture)
{
    // An empty std::function, as before any setConverter, tests false, so nothing comes back
    // instead of a call that would throw.
    if (!installed())
        return std::nullopt;
    return installed()(picture);
}

bool copyPlaceholder(const QString& routeKey)
{
    // A route without its picture shows the default one.
    const std::optional<QString> target = Library::picture(routeKey);
    return target
        && FileSystem::copyFile(
            WinPath::join(ProgramFolder::settingsFolder(), QStringLiteral("svnoimage.jpg")), *target, true);
}

} // namespace RoutePictures
