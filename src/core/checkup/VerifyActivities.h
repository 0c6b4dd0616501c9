#pragma once

#include <QString>

class CheckupRun;

// "Verifying activities...": every activity of every route is checked for a
// player or traffic service that is not verified and for engines and wagons
// that are not where it says; each problem is recorded with the activity.
// Activities are only read, never changed or set aside.
void VerifyActivities(CheckupRun& run);

namespace Activity {

// The activity's name as the results show it: the first non-empty "Name ("
// value in double quotes, or the bare word "unknown" without any entry.
QString nameIn(const QString& text);

} // namespace Activity
