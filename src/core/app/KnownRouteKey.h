#pragma once

#include <QString>

class IniDocument;

// The library knows the route key: the index has a section of it or its
// archive is filed. A name that cannot be a key (it names no library file)
// counts as known, so that nothing is done to a folder of that name.
bool libraryKnows(const IniDocument& index, const QString& key);
