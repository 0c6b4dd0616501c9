#pragma once

#include <QString>

namespace ProperCase {

// The text with the first character of every word upper case when it is a
// letter and every other letter lower case. A word begins at the start and
// after a blank, tab, line feed, vertical tab, form feed, carriage return or
// NUL; no other character (backslash, hyphen, full stop, digit) begins one,
// so "my_route-2" becomes "My_route-2".
QString apply(const QString& text);

} // namespace ProperCase
