#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// A zip unpacked through the program's own reader into a scratch folder
// (emptied first): each file's stored path, "/" between folders, and its
// bytes. Nothing when the archive cannot be read.
std::optional<QMap<QString, QByteArray>> zipContents(
    const QString& archiveNative, const QString& scratchNative);
