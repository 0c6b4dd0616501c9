#pragma once

#include <QString>
#include <QStringList>

namespace OrdinaryFiles {

// The names of the ordinary files matching a search pattern: no folder, link
// or hidden file, as the product's plain file-name search finds them; in the
// search's order.
QStringList find(const QString& pattern);

} // namespace OrdinaryFiles
