#pragma once

#include <QString>

// Two files hold the same bytes; false when either cannot be read.
bool sameBytes(const QString& a, const QString& b);
