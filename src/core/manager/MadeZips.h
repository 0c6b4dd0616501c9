#pragma once

#include <QString>
#include <QStringList>

// The "Sorvn-" zips Add Routes makes in downloaded_routes: a wrapped route
// rebuilt, a self-extractor converted. Each is noted in misc_info\madezips.hvl
// before it is built, so that a run cut short leaves a record of its own
// output on disk: the next run undoes a made zip whose source download is
// still there (it is made again) and keeps one whose source is gone, and the
// end of every import deletes the copies of the listed zips from
// original_zips, where only the users' own downloads are kept.
namespace MadeZips {

// The key of the zip made from a download's key: "Sorvn-" + key.
QString keyFor(const QString& sourceKey);

// Notes a zip before it is made; false when the list cannot be written, and
// then the zip must not be made.
bool note(const QString& madeKey);

// A zip noted that was not made after all, nothing of it left behind.
bool forget(const QString& madeKey);

QStringList listed();

// The key of the user's download a listed zip was made from, through every
// zip made on the way; the key itself when it is not listed.
QString originalOf(const QString& key);

// Clears away what a run cut short left of its own output: work folders,
// half-written ".tmp" zips and the archive library's temporaries of them,
// and made zips whose source is still in downloaded_routes. Runs at the start of every Add Routes run, before
// anything is made. False when something could not be deleted.
bool recover();

// Deletes the copies of every listed zip in original_zips\Installed and
// original_zips\Not_Installed, then empties the list. False, keeping the
// list for the next run, when a copy could not be deleted.
bool deleteKeptCopies();

// The work folder of the zip being made, in the program's temp folder.
QString workFolder(const QString& madeKey);

} // namespace MadeZips
