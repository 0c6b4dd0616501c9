#include "core/checkup/SimulatorEntries.h"

namespace SimulatorEntries {

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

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

QString withoutQuotes(QString text)
{
    return text.remove(u'"');
}

} // namespace SimulatorEntries
