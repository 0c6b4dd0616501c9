#include "core/loader/StockFileList.h"

#include "core/common/FileSystem.h"
#include "core/common/TextEncoding.h"

namespace StockFileList {

namespace {

// The prefixes a line may start with; what follows goes below the slot.
const QStringList& prefixes()
{
    static const QStringList list { QStringLiteral("TEMPLATE\\"), QStringLiteral("Routes\\EUROPE1\\"),
        QStringLiteral("Routes\\EUROPE2\\"), QStringLiteral("Routes\\JAPAN1\\"),
        QStringLiteral("Routes\\JAPAN2\\"), QStringLiteral("Routes\\USA1\\"),
        QStringLiteral("Routes\\USA2\\") };
    return list;
}

} // namespace

QStringList read(const QString& listFile)
{
    const std::optional<QByteArray> bytes = FileSystem::readFile(listFile);
    if (!bytes || bytes->isEmpty())
        return {};
    QStringList lines = TextEncoding::decode(*bytes).split(QStringLiteral("\r\n"));
    // The last line's CR LF ends it; it opens no further line.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<QString> slotTail(const QString& line)
{
    for (const QString& prefix : prefixes()) {
        if (!line.startsWith(prefix))
            continue;
        return line.mid(prefix.size());
    }
    return std::nullopt;
}

} // namespace StockFileList
