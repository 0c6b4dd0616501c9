#pragma once

#include <QString>

#include <optional>

// Reading entries out of the simulator's text files once they are decoded
// (TextEncoding). Keywords are found without regard to letter case; real
// files end their lines with CR LF, hand-edited ones with CR or LF alone.
namespace SimulatorEntries {

// The longest value taken from a simulator file. No real name comes near it;
// a longer one is an entry without an end (an unterminated "Name (" runs to
// the end of a file of megabytes), and the file is not read further.
inline constexpr qsizetype MaxValueLength = 1024;
inline bool isOverlong(const QString& value)
{
    return value.size() > MaxValueLength;
}

// A blank between the words of an entry: space, TAB or a line break.
inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Where the keyword starts at or after from, letter case ignored; -1 if not.
qsizetype findKeyword(const QString& text, const QString& keyword, qsizetype from = 0);

// The first CR or LF at or after from; -1 when the text has none there.
qsizetype findLineEnd(const QString& text, qsizetype from);

// The next entry of the keyword at or after from: where its value starts,
// just after the keyword, and where its line ends (the text's end without a
// line break). Nothing when the keyword does not come again.
struct EntryPlace {
    qsizetype valueStart = 0;
    qsizetype lineEnd = 0;
};
std::optional<EntryPlace> findEntry(const QString& text, const QString& keyword, qsizetype from);

// The ")" that closes what opens just before start, looked for before limit:
// parentheses nest, and neither counts between double quotes. -1 without one.
qsizetype closingParenthesis(const QString& text, qsizetype start, qsizetype limit);

QString withoutQuotes(QString text);

} // namespace SimulatorEntries
