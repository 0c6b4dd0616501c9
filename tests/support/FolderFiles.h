#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The files below a native folder, links left out, each by its path relative
// to the folder ("\" between folders) with its bytes; read behind the
// file-system layer's back, as another program would.
QMap<QString, QByteArray> filesBelow(const QString& nativeFolder);
