#pragma once

#include <QByteArray>
#include <zip.h>

// The bytes of a zip file, from a position in it to its end, as libzip reads
// an archive. libzip's own file source moves its stream three times for
// each entry it opens, a system call each, and reads through a buffer of
// 4 KiB: an extraction of 20,000 entries paid for 60,000 seeks. This one
// keeps its position itself and reads with pread(2) through a buffer of a
// quarter mebibyte, so that reading the entries in their order costs one
// read per buffer.
namespace ZipFileSource {

// The source of the regular file's bytes from `start` on; null, the error
// set, when the file cannot be opened or is no regular file.
zip_source_t* create(const QByteArray& nativeName, zip_uint64_t start, zip_error_t* error);

} // namespace ZipFileSource
