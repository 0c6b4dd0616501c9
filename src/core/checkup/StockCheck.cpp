#include "core/checkup/StockCheck.h"

#include "core/checkup/ResultsFile.h"
#include "core/checkup/SimulatorEntries.h"
#include "core/common/TrimBlanks.h"

#include <optional>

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

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

std::optional<Opening> openingOf(QStringView word)
{
    const auto is = [word](QStringView keyword) {
        return word.size() == keyword.size() && word.compare(keyword, Qt::CaseInsensitive) == 0;
    };
    if (is(kindOf(StockType::Engine).keyword))
        return Opening::Engine;
    if (is(kindOf(StockType::Wagon).keyword))
        return Opening::Wagon;
    if (is(u"Skip") || is(u"Comment"))
        return Opening::Skipped;
    return std::nullopt;
}

// The whole word before the "(" at open, blanks between; empty when none.
QStringView wordBefore(const QString& text, qsizetype open)
{
    qsizetype end = open;
    while (end > 0 && SimulatorEntries::isBlank(text[end - 1]))
        --end;
    qsizetype at = end;
    while (at > 0 && isWordCharacter(text[at - 1]))
        --at;
    return QStringView(text).sliced(at, end - at);
}

QString valueBetween(const QString& text, qsizetype start, qsizetype end)
{
    QString value = text.sliced(start, end - start);
    for (QChar& c : value) {
        if (SimulatorEntries::isBlank(c))
            c = u' ';
    }
    return Blanks::trim(value);
}

} // namespace

std::optional<QList<StockValue>> entriesOf(const QString& text)
{
    // Whatever the check reads or skips opens with a "(" after its keyword.
    // Thousands of consists are read: the text is searched for "(" alone,
    // and only the word before each one is compared.
    QList<StockValue> entries;
    qsizetype from = 0;
    for (qsizetype open = text.indexOf(u'('); open >= 0; open = text.indexOf(u'(', from)) {
        from = open + 1;
        const std::optional<Opening> opening = openingOf(wordBefore(text, open));
        if (!opening)
            continue;
        // A skipped block may be long; a value longer than any real name is
        // an entry that never ends.
        const qsizetype limit
            = *opening == Opening::Skipped ? text.size() : from + SimulatorEntries::MaxValueLength + 1;
        const qsizetype close = SimulatorEntries::closingParenthesis(text, from, limit);
        if (close < 0)
            return std::nullopt;
        if (*opening != Opening::Skipped)
            entries.append({ *opening == Opening::Engine ? StockType::Engine : StockType::Wagon,
                valueBetween(text, from, close) });
        from = close + 1;
    }
    return entries;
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
