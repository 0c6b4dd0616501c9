#pragma once

#include <QString>

// Which folder Pack Route may pack: a folder directly below the simulator's
// routes folder that is neither a stock route, the load slot nor a link to a
// folder elsewhere. The choice is matched against the routes folder on disk,
// so it is found whatever the letter case of either and whichever way the
// picker reached it.
namespace PackRouteChoice {

enum class Verdict { Cancelled, Refused, Accepted };

struct Judgement {
    Verdict verdict = Verdict::Cancelled;
    // A refusal's message box: its text, its own title ("" for the program's)
    // and whether it shows the information icon.
    QString text;
    QString title;
    bool informationIcon = false;
    // An accepted route folder's name as it stands on disk.
    QString routeName;
};

// routesFolder: the simulator folder followed by "\Routes". choice: the
// folder the picker returned (native or Windows path), "" when cancelled.
Judgement judge(const QString& routesFolder, const QString& choice);

} // namespace PackRouteChoice
