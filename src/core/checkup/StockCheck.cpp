#include "core/checkup/StockCheck.h"

#include "core/checkup/ResultsFile.h"
#include "core/checkup/SimulatorEntries.h"
#include "core/common/TrimBlanks.h"

#include <QStringMatcher>

namespace Stock {

const StockKind& kindOf(StockType type)
{
    static const StockKind engine { QStringLiteral("EngineData ("), QStringLiteral(".eng"),
        ResultsFile::MissingLocomotives, QStringLiteral("ENG:") };
    static const StockKind wagon { QStringLiteral("WagonData ("), QStringLiteral(".wag"),
        ResultsFile::MissingWagons, QStringLiteral("WAG:") };
    return type == StockType::Engine ? engine : wagon;
}

std::optional<QString> valueOn(const QString& line, const StockKind& kind)
{
    const qsizetype at = SimulatorEntries::findKeyword(line, kind.keyword);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + kind.keyword.size();
    // The entry ends at a TAB (something follows it on the line), else at the
    // line's end; the character before that end is its closing parenthesis.
    qsizetype end = line.indexOf(u'\t', start);
    if (end < 0)
        end = line.size();
    QString value = end - 1 > start ? line.sliced(start, end - 1 - start) : QString();
    if (value.endsWith(QStringLiteral(" )")))
        value.chop(1);
    return Blanks::trim(value);
}

std::optional<StockEntry> split(const QString& value, const StockKind& kind)
{
    // Positions count from 1, as the entry format is described: the name is the
    // first `split` characters, the folder runs from character `split` on.
    qsizetype split = 0;
    const qsizetype quote = value.indexOf(u'"');
    if (quote < 0) {
        split = value.indexOf(u' ') + 1;
    } else if (quote <= 1) {
        split = value.indexOf(u'"', quote + 1) + 2;
    } else {
        split = quote;
    }
    if (split <= 0)
        return std::nullopt;
    StockEntry entry;
    entry.name = SimulatorEntries::withoutQuotes(Blanks::trim(value.left(split)));
    entry.folder = SimulatorEntries::withoutQuotes(Blanks::trim(value.mid(split - 1))).toLower();
    if (entry.name.isEmpty() || entry.folder.isEmpty())
        return std::nullopt;
    entry.file = entry.name.toLower() + kind.ending;
    return entry;
}

QStringList linesOf(const QString& text)
{
    // Thousands of consists are read: the keywords are looked for in the
    // whole text, not line by line.
    static const QStringMatcher engines(Stock::kindOf(StockType::Engine).keyword, Qt::CaseInsensitive);
    static const QStringMatcher wagons(Stock::kindOf(StockType::Wagon).keyword, Qt::CaseInsensitive);
    QStringList lines;
    qsizetype lineStart = 0;
    qsizetype nextEngine = engines.indexIn(text);
    qsizetype nextWagon = wagons.indexIn(text);
    while (nextEngine >= 0 || nextWagon >= 0) {
        const qsizetype at = nextEngine < 0 ? nextWagon
            : nextWagon < 0                 ? nextEngine
                                            : std::min(nextEngine, nextWagon);
        qsizetype start = at;
        while (start > lineStart && text[start - 1] != u'\r' && text[start - 1] != u'\n')
            --start;
        qsizetype end = SimulatorEntries::findLineEnd(text, at);
        if (end < 0)
            end = text.size();
        lines.append(Blanks::trim(text.sliced(start, end - start)));
        lineStart = end;
        if (nextEngine >= 0 && nextEngine < end)
            nextEngine = engines.indexIn(text, end);
        if (nextWagon >= 0 && nextWagon < end)
            nextWagon = wagons.indexIn(text, end);
    }
    return lines;
}

} // namespace Stock

StockCheck::StockCheck(const TrainDatabase& trains)
    : m_trains(trains)
{
}

StockCheck::Finding StockCheck::check(const QString& value, StockType type)
{
    Finding finding;
    const QString lower = value.toLower();
    if (lower == m_lastPresent || m_presentValues.contains(lower)) {
        m_lastPresent = lower;
        return finding;
    }
    finding.type = type;
    const std::optional<StockEntry> entry = Stock::split(value, Stock::kindOf(type));
    if (!entry) {
        finding.verdict = Verdict::Unjudged;
        return finding;
    }
    if (m_trains.isEmpty()) {
        finding.verdict = Verdict::NoTrainSet;
        return finding;
    }
    finding.entry = *entry;
    if (m_trains.contains(type, TrainDatabase::key(entry->file, entry->folder))) {
        m_presentValues.insert(lower);
        m_lastPresent = lower;
        return finding;
    }
    finding.verdict = Verdict::Missing;
    finding.otherFolder = m_trains.otherFolder(type, entry->file);
    return finding;
}

StockCheck::LineFindings StockCheck::checkLines(const QStringList& lines)
{
    LineFindings findings;
    for (const QString& line : lines) {
        for (const StockType type : StockTypes) {
            const std::optional<QString> value = Stock::valueOn(line, Stock::kindOf(type));
            if (!value)
                continue;
            Finding finding = check(*value, type);
            if (finding.verdict == Verdict::Missing)
                findings.missing.append(std::move(finding));
            else if (finding.verdict == Verdict::NoTrainSet)
                findings.trainSetNeeded = true;
        }
    }
    return findings;
}

void StockCheck::reset()
{
    forgetPresentValues();
    m_lastPresent.clear();
}

void StockCheck::forgetPresentValues()
{
    m_presentValues.clear();
}

namespace Stock {

void recordMissing(ResultsFile& results, const StockCheck::Finding& finding)
{
    const StockKind& kind = Stock::kindOf(finding.type);
    results.write(kind.section,
        ResultKeys::missingStock(kind.prefix, finding.entry.file, finding.entry.folder), finding.otherFolder);
}

} // namespace Stock
