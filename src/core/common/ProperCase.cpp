/*
 * Lowercases the whole text, then uppercases each character at the start or after one of seven
 * whitespace or NUL characters.
 */
#include "core/common/ProperCase.h"

namespace {

bool startsWord(QChar previous)
{
    switch (previous.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\0':
        return true;
    default:
        return false;
    }
}

} // namespace

namespace ProperCase {

QString apply(const QString& text)
{
    QString proper = text.toLower();
    for (qsizetype i = 0; i < proper.size(); ++i) {
        // The test reads the already-lowered previous character; toUpper leaves non-letters as
        // they are.
        if (i == 0 || startsWord(proper[i - 1]))
            proper[i] = proper[i].toUpper();
    }
    return proper;
}

} // namespace ProperCase
