#pragma once

#include <QString>

namespace Blanks {

// The text without the blanks at either end, as the product trims: only the
// space character goes, a tab or line break stays part of the text.
QString trim(const QString& text);

} // namespace Blanks
