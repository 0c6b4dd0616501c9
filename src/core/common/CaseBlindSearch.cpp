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
    // Only the first character itself folds to the first character, so the
    // rest is compared only where it stands. (The texts are short paths: a
    // plain loop beats Qt's search, which costs more to set up than to run.)
    const char16_t* chars = text.utf16();
    const char16_t first = needle.front().unicode();
    for (qsizetype at = from; at + length <= text.size(); ++at) {
        if (chars[at] != first)
            continue;
        qsizetype matched = 1;
        while (matched < length && foldsTo(chars[at + matched], needle[matched].unicode()))
            ++matched;
        if (matched == length)
            return at;
    }
    return -1;
}

} // namespace CaseBlind
