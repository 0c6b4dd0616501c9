#pragma once

#include <QString>

class IniDocument;

// The program's single-call INI operations, each opening, changing or reading
// and closing the file by itself (rules: IniDocument). A file that cannot be
// written (read-only, missing folder) stays as it was, a file that cannot be
// read gives the caller's default. Settings writes pass over a failure, as the
// profile functions do; a pass that moves the user's state acts on the answer
// of its index writes.

// Sets the key, creating the section and the file when missing. False when the
// file could not be read or written.
bool WriteINI(const QString& section, const QString& key, const QString& value, const QString& file);

// The stored value, or the default without its trailing blanks when the file,
// section or key is missing; an empty stored value gives "", not the default.
// At most 2047 characters come back, as from the callers' 2048-character
// buffer.
QString ReadINI(const QString& section, const QString& key, const QString& defaultValue, const QString& file);
// The same read from a document already in memory, for a step that reads a
// file once and asks it many keys.
QString ReadINI(
    const IniDocument& document, const QString& section, const QString& key, const QString& defaultValue);

void DeleteINIKey(const QString& section, const QString& key, const QString& file);
void DeleteINISection(const QString& section, const QString& file);
