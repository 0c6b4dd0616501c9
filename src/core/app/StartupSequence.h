#pragma once

#include <QString>
#include <optional>

// lblLoaded's caption while the loaded route is shown.
inline const QString CurrentlyLoadedRoute = QStringLiteral("Currently loaded route");

// What the main window hands to its start-up sequence. The process-wide values
// (WelcomeDone, FlashTarget) are read from ProgramState.
struct StartupInputs {
    QString routeNameCaption; // lblRouteName's caption as the window shows it now
};

// What the main window shows after the sequence ran. An empty optional means
// "leave the control or value as it is".
struct StartupOutcome {
    QString routePicture; // Windows path of the picture for imgRoute
    std::optional<QString> routeName; // new caption of lblRouteName
    std::optional<QString> loadedText; // new caption of lblLoaded
    bool trainExeFound = false; // the window's TrainExeFound
    std::optional<QString> pendingPicture; // new PendingPicture
    // The first-run set-up is wanted (FirstRun) and the welcome was not
    // answered in this run: the window offers frmWelcome.
    bool welcomeWanted = false;
};

// The main window's activation, everything between refusing a second instance
// and offering the welcome (the window centres itself and shows the welcome).
// Every run does the whole sequence again, so every step tests before it
// creates or simply overwrites. It runs while no pass is under way (a pass
// runs in a modal window over this one, or in place of it), so it first
// settles what a pass killed on the way left. Sets ProgramState's
// TrainSimPath, FlashTarget and ZipsSetAside (and PermanentMode and
// RemovedName when it finishes a make-permanent run for the Clean window);
// writes routes.ini, hvsv.ini and the registry.
class StartupSequence {
public:
    static StartupOutcome run(const StartupInputs& inputs);
};
