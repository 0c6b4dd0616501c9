#pragma once

#include <QLatin1StringView>
#include <QStringView>

// QString's case-blind search, with the same answers, for the questions the
// import asks of every entry of a route. (Qt 6.4's own takes about 1,600
// instructions a call, and a route of 20,000 files asks 160,000 of them.)
namespace CaseBlind {

// The position of the needle in the text, case-blind by the simple case
// folding QString uses (so the Kelvin sign is a "k"), from the given
// position on; -1 when it is not there. The needle is lower-case ASCII and
// starts with a character no other folds to: ".", "_" or "\".
qsizetype find(QStringView text, QLatin1StringView needle, qsizetype from = 0);

inline bool contains(QStringView text, QLatin1StringView needle)
{
    return find(text, needle) >= 0;
}

// The character lowered as an ASCII letter; any other stays as it is.
constexpr char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace CaseBlind
