#include "core/common/CaseBlindSearch.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// The answers are QString's own case-blind search, non-ASCII letters that
// fold to ASCII ones included.
TEST(CaseBlindSearchTest, FindsWhatQStringsCaseBlindSearchFinds)
{
    const QString texts[] = {
        "Route\\TILES\\-1.t",
        "old.ZIP\\route.trk",
        "setup.EXE.txt",
        "__MacOSX\\._route.trk",
        "x\\__macosX",
        QString::fromUtf8("setup.\u212Axe"), // Kelvin sign: folds to k, not e
        QString::fromUtf8("setup.exe\u0131"),
        QString::fromUtf8("a.zip\u017F"),
        QString::fromUtf8("__MACO\u017FX\\f"), // long s folds to s
        QString::fromUtf8("\u0130.ZIP"), // dotted capital I beside the needle
        QString::fromUtf8("\U0001F600.exe"), // a surrogate pair in front
        ".zi",
        "",
        "....zip.zip",
    };
    const QLatin1StringView needles[] = { QLatin1StringView(".zip"), QLatin1StringView(".exe"),
        QLatin1StringView("__macosx"), QLatin1StringView("\\tiles\\"), QLatin1StringView(".k") };
    for (const QString& text : texts) {
        for (const QLatin1StringView needle : needles) {
            SCOPED_TRACE(text.toStdString() + " / " + std::string(needle.data(), needle.size()));
            EXPECT_EQ(CaseBlind::find(text, needle), text.indexOf(needle, 0, Qt::CaseInsensitive));
            EXPECT_EQ(CaseBlind::find(text, needle, 2), text.indexOf(needle, 2, Qt::CaseInsensitive));
        }
    }
}

} // namespace
