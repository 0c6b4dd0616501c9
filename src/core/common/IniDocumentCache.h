#pragma once

#include "core/common/IniDocument.h"
#include "core/common/ReadStamp.h"

#include <QString>
#include <optional>

// The documents of the INI files read last, so that reading a value costs a
// look at the file, not a parse, while the file stands as it was read: the
// main window's checker reads the library index every 50 ms, and an index
// can be large. Whether it still stands is the read's ReadStamp to say, so a
// change in the very tick of the read is never missed.
namespace IniDocumentCache {

std::optional<IniDocument> find(const QString& file);

// The document read from the file, with the stamp taken just before.
void remember(const QString& file, const ReadStamp& stamp, const IniDocument& document);

// After the program changed the file itself.
void forget(const QString& file);

} // namespace IniDocumentCache
