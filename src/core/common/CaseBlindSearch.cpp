#include "core/common/CaseBlindSearch.h"

#include <QChar>

namespace CaseBlind {

namespace {

bool foldsTo(char16_t c, char16_t wanted)
{
    if (c == wanted)
        return true;
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' && char16_t(c + (u'a' - u'A')) == wanted;
    return QChar::toCaseFolded(c) == wanted;
}

} // namespace

qsizetype find(QStringView text, QLatin1StringView needle, qsizetype from)
{
    const qsizetype length = needle.size();
    if (length == 0)
        return from <= text.size() ? from : -1;
    // Only the first character itself folds to the first character, so it is
    // found by Qt's vectorised search and the rest compared from there.
    const QChar first(needle.front().unicode());
    for (qsizetype at = text.indexOf(first, from); at >= 0 && at + length <= text.size();
         at = text.indexOf(first, at + 1)) {
        qsizetype matched = 1;
        while (matched < length && foldsTo(text[at + matched].unicode(), needle[matched].unicode()))
            ++matched;
        if (matched == length)
            return at;
    }
    return -1;
}

} // namespace CaseBlind
