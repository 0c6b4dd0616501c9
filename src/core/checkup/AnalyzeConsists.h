#pragma once

#include <QString>

class CheckupRun;

// "Analyzing consists...": brings back every set-aside consist whose name is
// free again in the consists folder, so that each analysis judges every
// consist afresh, then lists every consist with its train name and its
// engine and wagon entries in run.consists, and traces the list in
// conarray.log. Each consist is read once. One that cannot be read is left
// out (and noted), so nothing is ever decided about it; so is one that the
// simulator cannot read either: with an entry that has no end
// (Stock::entriesOf, SimulatorEntries::MaxValueLength), or a train name
// longer than that.
void AnalyzeConsists(CheckupRun& run);

// The train name of a consist text: the first token after its last
// "TrainCfg (" (a quoted name, or a word up to a blank or ")"), quotes
// removed, lower case; empty without one.
QString ReadConsistTrainCfg(const QString& text);
