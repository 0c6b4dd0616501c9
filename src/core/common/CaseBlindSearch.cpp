#include "core/common/CaseBlindSearch.h"

#include <QChar>

namespace CaseBlind {

namespace {

bool foldsTo(char16_t c, char16_t wanted)
{
    if (c == wanted)
        return true;
    if (c < 0x80)
        return lowerAscii(c) == wanted;
    return QChar::toCaseFolded(c) == wanted;
}

} // namespace

qsizetype find(QStringView text, QLatin1StringView needle, qsizetype from)
{
    const qsizetype length = needle.size();
    if (length == 0)
        return from <= text.size() ? from : -1;
    if (from < 0 || from + length > text.size())
        return -1;
    // Only the first character itself folds to the first character: it is
    // found by Qt's vectorised search, and the rest compared where it stands.
    const char16_t* const begin = text.utf16();
    const char16_t* const last = begin + text.size() - length; // the last place it can start
    const char16_t first = needle.front().unicode();
    for (const char16_t* at = QtPrivate::qustrchr(QStringView(begin + from, last + 1), first); at <= last;
         at = QtPrivate::qustrchr(QStringView(at + 1, last + 1), first)) {
        qsizetype matched = 1;
        while (matched < length && foldsTo(at[matched], needle[matched].unicode()))
            ++matched;
        if (matched == length)
            return at - begin;
    }
    return -1;
}

} // namespace CaseBlind
