#pragma once

#include <QString>

// The text before the first NUL; empty when the text holds no NUL, as the
// product's fixed-length name fields are read.
QString StripNulls(const QString& text);
