#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The "Sorvn-" zips Add Routes makes in downloaded_routes: a wrapped route
// rebuilt, a self-extractor converted. Each is noted in misc_info\madezips.hvl
// before it is built and stays noted while it lies in downloaded_routes, so
// that a run cut short or stopped leaves a record of its own output on disk:
// the next run undoes a made zip whose source download is still there (it is
// made again), keeps one whose source is gone, and files it as the zip it
// made. A made zip is never kept in original_zips, where only the users' own
// downloads are: the download it was made from is kept there already.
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
// everything in the zip build folder, and made zips whose source is still in
// downloaded_routes. Runs at the start of every Add Routes run, before
// anything is made. False when something could not be deleted.
bool recover();

// The file a zip Add Routes makes or repacks is written to until it is
// complete: a temporary's name (FileSystem::isTemporaryName) in the zip build
// folder, which is made when missing. Nothing when it cannot be made.
std::optional<QString> buildingZip();

// Moves the complete zip from the build folder to a free place in
// downloaded_routes, its bytes and its new name on the disk when it answers
// true: the download it was made from may be deleted next.
[[nodiscard]] bool moveIntoPlace(const QString& building, const QString& target);
// What the bar says when a zip made in the build folder, named as the user
// finds it in downloaded_routes, could not be moved there.
QString notMoved(const QString& zipName);

// Ends the run's record: a listed zip that has left downloaded_routes
// (filed or set aside) leaves the list, and one that a failed step held back
// stays listed for the next run. False when the list could not be saved.
bool forgetSettled();

// The work folder of the zip being made, in the program's temp folder.
QString workFolder(const QString& madeKey);

} // namespace MadeZips
