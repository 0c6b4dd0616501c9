#pragma once

#include "core/checkup/TrainDatabase.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// How an engine or a wagon entry of a consist or activity line is found.
struct StockKind {
    QString keyword; // "EngineData ("
    QString ending; // ".eng"
    QString section; // results section of a missing piece
    QString prefix; // its key prefix
};
namespace Stock {

const StockKind& kindOf(StockType type);

} // namespace Stock

// One entry's value split into what it names.
struct StockEntry {
    QString name; // quotes removed, case kept
    QString folder; // lower case, quotes removed
    QString file; // name in lower case + ending
};

namespace Stock {

// The value of the kind's first entry on a line (trimmed of blanks): the text
// after the keyword, without the closing parenthesis. Nothing when the line
// holds no such entry.
std::optional<QString> valueOn(const QString& line, const StockKind& kind);

// The name and folder a value gives: "AcelaPowerCar1 Acela", "\"Dash 9\"
// Dash9", "GP38 \"GP38 Folder\"". Nothing for a value that names no folder or
// no name, which cannot be judged.
std::optional<StockEntry> split(const QString& value, const StockKind& kind);

// The lines of a text that hold an engine or a wagon entry, in order, each
// trimmed of blanks; a line ends at CR LF, CR or a lone LF. Only these lines
// can hold anything the stock check looks at.
QStringList linesOf(const QString& text);

} // namespace Stock

// Looks entries up in the train database, remembering the values found there,
// so that a piece that many consists use is looked up once.
class StockCheck {
public:
    explicit StockCheck(const TrainDatabase& trains);

    enum class Verdict {
        Present,
        Missing,
        Unjudged, // names no folder or no name
        NoTrainSet, // the train set yielded no engine and no wagon
    };
    struct Finding {
        Verdict verdict = Verdict::Present;
        StockType type = StockType::Engine;
        StockEntry entry;
        QString otherFolder; // where a file of that name is instead, or "none"
    };

    Finding check(const QString& value, StockType type);

    // Every engine and wagon entry of the lines of a consist or activity
    // (Stock::linesOf), line by line, the engine before the wagon on each line.
    struct LineFindings {
        QList<Finding> missing; // in the order met
        bool trainSetNeeded = false; // an entry met an empty train set
    };
    LineFindings checkLines(const QStringList& lines);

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
