#include "core/manager/RoutePictures.h"

#include "core/app/ProgramFolder.h"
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
    if (!installed())
        return std::nullopt;
    return installed()(picture);
}

std::optional<QString> routePicture(const QString& routeKey)
{
    return WinPath::safeJoin(
        ProgramFolder::libraryFolder(), QStringLiteral("hv") + routeKey + QStringLiteral(".jpg"));
}

void copyPlaceholder(const QString& routeKey)
{
    // A route without its picture shows the default one.
    if (const std::optional<QString> target = routePicture(routeKey))
        static_cast<void>(FileSystem::copyFile(
            ProgramFolder::settingsFolder() + QStringLiteral("\\svnoimage.jpg"), *target, true));
}

} // namespace RoutePictures
