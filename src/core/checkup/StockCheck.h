#pragma once

#include "core/checkup/TrainDatabase.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// How an engine or a wagon entry of a consist or activity is found.
struct StockKind {
    QString keyword; // "EngineData"
    QString ending; // ".eng"
    QString section; // results section of a missing piece
    QString prefix; // its key prefix
};
namespace Stock {

const StockKind& kindOf(StockType type);

} // namespace Stock

// One engine or wagon entry of a text: what stands between its parentheses,
// blanks trimmed, each line break or TAB a blank.
struct StockValue {
    StockType type = StockType::Engine;
    QString value;

    bool operator==(const StockValue&) const = default;
};

// One entry's value split into what it names.
struct StockEntry {
    QString name; // quotes removed, case kept
    QString folder; // lower case, quotes removed; empty when the value names none
    QString file; // name in lower case + ending
};

namespace Stock {

// Every engine and wagon entry of a consist or activity text, in the order
// written, read as the simulator reads them: the keyword in any letter case,
// blanks, "(" and the value up to its matching ")" outside double quotes,
// on one line or over several. Entries inside the blocks the simulator
// skips ("Skip (", "Comment (") are left out. Nothing when an entry or a
// skipped block has no end, or a value is longer than
// SimulatorEntries::MaxValueLength: such a text cannot be read.
std::optional<QList<StockValue>> entriesOf(const QString& text);

// The name and folder a value gives: "AcelaPowerCar1 Acela", "\"Dash 9\"
// Dash9", "GP38 \"GP38 Folder\"". A value that names no folder gives an
// empty folder, an empty value an empty name as well.
StockEntry split(const QString& value, const StockKind& kind);

} // namespace Stock

// Looks entries up in the train database, remembering the values found there,
// so that a piece that many consists use is looked up once.
class StockCheck {
public:
    explicit StockCheck(const TrainDatabase& trains);

    enum class Verdict {
        Present,
        Missing, // also a name without a folder, and an empty name
        NoTrainSet, // the train set yielded no engine and no wagon
    };
    struct Finding {
        Verdict verdict = Verdict::Present;
        StockType type = StockType::Engine;
        StockEntry entry;
        QString otherFolder; // where a file of that name is instead, or "none"
    };

    Finding check(const QString& value, StockType type);

    // Every engine and wagon entry of a consist or activity (Stock::entriesOf).
    struct Findings {
        QList<Finding> missing; // in the order met
        bool trainSetNeeded = false; // an entry met an empty train set
    };
    Findings checkEntries(const QList<StockValue>& entries);

    // Forgets every value found present.
    void reset();
    // Forgets the values found present, but not the one found last.
    void forgetPresentValues();

private:
    const TrainDatabase& m_trains;
    QSet<QString> m_presentValues; // lower case
    QString m_lastPresent; // lower case
};

class ResultsFile;

namespace Stock {

// Records a missing piece under its kind's section, valued with the other
// folder. Consists and activities share it.
void recordMissing(ResultsFile& results, const StockCheck::Finding& finding);

} // namespace Stock
