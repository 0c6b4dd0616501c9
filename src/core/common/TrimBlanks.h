#pragma once

#include <QString>

// The text without the blanks at either end, as the product trims: only the
// space character goes, a tab or line break stays part of the text.
QString trimBlanks(const QString& text);
