#include "core/checkup/StockCheck.h"

#include "core/checkup/ResultsFile.h"
#include "core/checkup/SimulatorEntries.h"
#include "core/common/TrimBlanks.h"

#include <QStringMatcher>

#include <array>

namespace Stock {

const StockKind& kindOf(StockType type)
{
    static const StockKind engine { QStringLiteral("EngineData"), QStringLiteral(".eng"),
        ResultsFile::MissingLocomotives, QStringLiteral("ENG:") };
    static const StockKind wagon { QStringLiteral("WagonData"), QStringLiteral(".wag"),
        ResultsFile::MissingWagons, QStringLiteral("WAG:") };
    return type == StockType::Engine ? engine : wagon;
}

namespace {

// The words whose "(" opens something the stock check reads or skips.
enum class Opening { Engine, Wagon, Skipped };

struct Keyword {
    QStringMatcher matcher;
    qsizetype length;
    Opening opening;
};

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Just after the "(" that follows the keyword ending at end, blanks between;
// -1 when the word is part of a longer one or no "(" follows it.
qsizetype valueStartAfter(const QString& text, qsizetype at, qsizetype end)
{
    if ((at > 0 && isWordCharacter(text[at - 1])) || (end < text.size() && isWordCharacter(text[end])))
        return -1;
    while (end < text.size() && isBlank(text[end]))
        ++end;
    return end < text.size() && text[end] == u'(' ? end + 1 : -1;
}

// The ")" that closes what opens just before start, looked for before limit:
// parentheses nest, and neither counts between double quotes. -1 without one.
qsizetype closingBefore(const QString& text, qsizetype start, qsizetype limit)
{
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

QString valueBetween(const QString& text, qsizetype start, qsizetype end)
{
    QString value = text.sliced(start, end - start);
    for (QChar& c : value) {
        if (isBlank(c))
            c = u' ';
    }
    return Blanks::trim(value);
}

} // namespace

std::optional<QList<StockValue>> entriesOf(const QString& text)
{
    // Thousands of consists are read: the keywords are looked for in the
    // whole text, each only once past where the last one ended.
    static const std::array<Keyword, 4> keywords { {
        { QStringMatcher(kindOf(StockType::Engine).keyword, Qt::CaseInsensitive),
            kindOf(StockType::Engine).keyword.size(), Opening::Engine },
        { QStringMatcher(kindOf(StockType::Wagon).keyword, Qt::CaseInsensitive),
            kindOf(StockType::Wagon).keyword.size(), Opening::Wagon },
        { QStringMatcher(QStringLiteral("Skip"), Qt::CaseInsensitive), 4, Opening::Skipped },
        { QStringMatcher(QStringLiteral("Comment"), Qt::CaseInsensitive), 7, Opening::Skipped },
    } };
    std::array<qsizetype, keywords.size()> next {};
    for (size_t k = 0; k < keywords.size(); ++k)
        next[k] = keywords[k].matcher.indexIn(text);

    QList<StockValue> entries;
    for (;;) {
        size_t nearest = keywords.size();
        for (size_t k = 0; k < keywords.size(); ++k) {
            if (next[k] >= 0 && (nearest == keywords.size() || next[k] < next[nearest]))
                nearest = k;
        }
        if (nearest == keywords.size())
            return entries;
        const Keyword& keyword = keywords[nearest];
        const qsizetype at = next[nearest];
        qsizetype resume = at + keyword.length;
        const qsizetype start = valueStartAfter(text, at, resume);
        if (start >= 0) {
            // A skipped block may be long; a value longer than any real name
            // is an entry that never ends.
            const qsizetype limit = keyword.opening == Opening::Skipped
                ? text.size()
                : start + SimulatorEntries::MaxValueLength + 1;
            const qsizetype close = closingBefore(text, start, limit);
            if (close < 0)
                return std::nullopt;
            if (keyword.opening != Opening::Skipped)
                entries.append({ keyword.opening == Opening::Engine ? StockType::Engine : StockType::Wagon,
                    valueBetween(text, start, close) });
            resume = close + 1;
        }
        for (size_t k = 0; k < keywords.size(); ++k) {
            if (next[k] >= 0 && next[k] < resume)
                next[k] = keywords[k].matcher.indexIn(text, resume);
        }
    }
}

StockEntry split(const QString& value, const StockKind& kind)
{
    // Positions count from 1, as the entry format is described: the name is the
    // first `split` characters, the folder runs from character `split` on. A
    // value with no place to split is a name alone.
    qsizetype split = value.size() + 1;
    const qsizetype quote = value.indexOf(u'"');
    if (quote < 0) {
        if (const qsizetype blank = value.indexOf(u' '); blank >= 0)
            split = blank + 1;
    } else if (quote <= 1) {
        split = value.indexOf(u'"', quote + 1) + 2;
    } else {
        split = quote;
    }
    StockEntry entry;
    entry.name = SimulatorEntries::withoutQuotes(Blanks::trim(value.left(split)));
    entry.folder = SimulatorEntries::withoutQuotes(Blanks::trim(value.mid(split - 1))).toLower();
    entry.file = entry.name.toLower() + kind.ending;
    return entry;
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
    // Nothing found present is empty: an empty value is judged, not taken for
    // the last one found.
    if ((!m_lastPresent.isEmpty() && lower == m_lastPresent) || m_presentValues.contains(lower)) {
        m_lastPresent = lower;
        return finding;
    }
    finding.type = type;
    if (m_trains.isEmpty()) {
        finding.verdict = Verdict::NoTrainSet;
        return finding;
    }
    finding.entry = Stock::split(value, Stock::kindOf(type));
    // A name without a folder, or no name, is never in the train set: the
    // simulator finds no such piece either.
    if (!finding.entry.folder.isEmpty() && !finding.entry.name.isEmpty()
        && m_trains.contains(type, TrainDatabase::key(finding.entry.file, finding.entry.folder))) {
        m_presentValues.insert(lower);
        m_lastPresent = lower;
        return finding;
    }
    finding.verdict = Verdict::Missing;
    finding.otherFolder = m_trains.otherFolder(type, finding.entry.file);
    return finding;
}

StockCheck::Findings StockCheck::checkEntries(const QList<StockValue>& entries)
{
    Findings findings;
    for (const StockValue& entry : entries) {
        Finding finding = check(entry.value, entry.type);
        if (finding.verdict == Verdict::Missing)
            findings.missing.append(std::move(finding));
        else if (finding.verdict == Verdict::NoTrainSet)
            findings.trainSetNeeded = true;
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
