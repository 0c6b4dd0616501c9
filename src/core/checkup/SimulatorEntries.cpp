/*
 * Text-scanning helpers for simulator files: a keyword found without regard to case, the end of
 * its line, the value after it, and the parenthesis that closes a block while quoted text is
 * skipped.
 */
#include "core/checkup/SimulatorEntries.h"

#include <algorithm>

namespace SimulatorEntries {

qsizetype findKeyword(const QString& text, const QString& keyword, qsizetype from)
{
    return text.indexOf(keyword, from, Qt::CaseInsensitive);
}

qsizetype findLineEnd(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return i;
    }
    return -1;
}

std::optional<EntryPlace> findEntry(const QString& text, const QString& keyword, qsizetype from)
{
    const qsizetype at = findKeyword(text, keyword, from);
    if (at < 0)
        return std::nullopt;
    const qsizetype valueStart = at + keyword.size();
    const qsizetype lineEnd = findLineEnd(text, valueStart);
    // With no line break after the keyword, the value runs to the end of the text.
    return EntryPlace { valueStart, lineEnd < 0 ? text.size() : lineEnd };
}

qsizetype closingParenthesis(const QString& text, qsizetype start, qsizetype limit)
{
    // depth counts parentheses opened after start; the first ")" at depth 0 closes the enclosing
    // block, and -1 means none before limit or the text's end.
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = start; i < std::min(limit, text.size()); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return -1;
}

QString withoutQuotes(QString text)
{
    return text.remove(u'"');
}

} // namespace SimulatorEntries
