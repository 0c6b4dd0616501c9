/*
 * Answers through QStringList::contains with Qt::CaseSensitive: no folding or trimming.
 */
#include "core/common/IsInArray.h"

bool IsInArray(const QString& value, const QStringList& array)
{
    return array.contains(value, Qt::CaseSensitive);
}
