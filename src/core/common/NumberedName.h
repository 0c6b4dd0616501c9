#pragma once

#include <QString>

// The first "<stem> (n)<extension>" from n = 2 that names nothing in the
// folder: the name a second file of the same name is kept under.
QString numberedName(const QString& folder, const QString& fileName);

// The name is one numberedName gives for fileName, whatever its number,
// compared case-blind.
bool isNumberedNameOf(const QString& name, const QString& fileName);
