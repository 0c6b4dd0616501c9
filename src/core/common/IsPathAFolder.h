#pragma once

#include <QString>

// True when the path names an existing folder, as the shell's folder test
// answers: a trailing separator is allowed and a link to a folder counts.
bool IsPathAFolder(const QString& path);
