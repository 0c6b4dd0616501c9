/*
 * Cuts the text at its first NUL; text without one gives an empty string.
 */
#include "core/common/StripNulls.h"

QString StripNulls(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? QString() : text.left(nul);
}
