#pragma once

#include <QString>
#include <QStringList>

// True when some element equals the value exactly: case-sensitive, whole
// element.
bool IsInArray(const QString& value, const QStringList& array);
