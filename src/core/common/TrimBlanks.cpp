/*
 * Trims leading and trailing spaces by moving two indices inward, then copying the span between
 * them.
 */
#include "core/common/TrimBlanks.h"

namespace Blanks {

QString trim(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    // Stopping at start means an all-space text ends with start equal to end and returns empty.
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start);
}

} // namespace Blanks
