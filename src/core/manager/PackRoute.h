#pragma once

#include <QString>
#include <optional>

class PackSkipList;
class ProgressSink;
class ZipWriter;

// Pack Route: turns a route folder the user installed into the simulator by
// hand into downloaded_routes\SVPacked-<name>.zip, which the next Add Routes
// imports like any download. The pack window runs it from its activation.
namespace PackRoute {

// The route folder is routesFolder & "\" & name.
struct Route {
    QString routesFolder; // the simulator folder followed by "\Routes"
    QString name; // the folder's name as it stands on disk

    // "" when the name would lead outside the routes folder.
    QString folder() const;
    // The name the product gives the folder in its captions and files: lower case.
    QString lowerName() const { return name.toLower(); }
    // The route key the packed zip gets: "SVPacked-" and the lower-case name.
    QString key() const { return QStringLiteral("SVPacked-") + lowerName(); }
};

inline const QString CheckingFilesCaption = QStringLiteral("Checking files...");
inline const QString ThinkingCaption = QStringLiteral("Thinking... please be patient...");
inline const QString FinishedCaption = QStringLiteral("Finished Packing!");

struct Added {
    int files = 0;
    QString trace; // the packedup.log records of those files
    // Why the walk stopped short (a folder that could not be listed, a link
    // that could not be followed): a zip without those files is no copy of
    // the route.
    std::optional<QString> stopped;
};

// Hands every file below the folder (mask: folder & "\*.*") that the skip
// list leaves in to the writer, showing each file as "Checking " and its name;
// a name that is not valid UTF-8 goes in under its cp1252 reading. The tree
// is walked as PackWalk walks it: a link is packed as what it leads to, at
// the link's path. Pipes, sockets and devices are passed over.
Added AddRouteFilesToZip(
    const PackSkipList& skipList, const QString& mask, ZipWriter& writer, ProgressSink& sink);

struct Result {
    bool packed = false; // green "Finished Packing!"; otherwise a red bar with the reason
    QString reason;
};

// Builds the zip through a ".tmp" that replaces an earlier zip of the folder
// only once the new one has been read back whole, makes sure the library's
// saves folder of the key exists (the saved games it may already hold stay)
// and logs every packed file to packedup.log. A failure leaves no ".tmp" and
// the route folder as it was.
Result run(const Route& route, ProgressSink& sink);

// What the pack window's OK asks before it removes the route.
QString removalQuestion(const Route& route);
inline const QString RemovalTitle = QStringLiteral("Remove route folder?");

// Deletes the simulator's saved games of the route and then the route folder.
// False when either could not be deleted whole.
bool removeRoute(const Route& route, const QString& simulatorFolder, ProgressSink& sink);

} // namespace PackRoute
