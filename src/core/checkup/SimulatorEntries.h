#pragma once

#include <QString>

// Reading entries out of the simulator's text files once they are decoded
// (SimulatorText). Keywords are found without regard to letter case; real
// files end their lines with CR LF, hand-edited ones with CR or LF alone.
namespace SimulatorEntries {

// Where the keyword starts at or after from, letter case ignored; -1 if not.
qsizetype findKeyword(const QString& text, const QString& keyword, qsizetype from = 0);

// The first CR or LF at or after from; -1 when the text has none there.
qsizetype findLineEnd(const QString& text, qsizetype from);

QString withoutQuotes(QString text);

} // namespace SimulatorEntries
