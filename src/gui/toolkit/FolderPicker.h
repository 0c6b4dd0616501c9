#pragma once

#include <QString>
#include <QStringList>

// The folder browser: opens at a start folder and returns the folder chosen,
// or an empty string when the user cancels. Folders are native paths. Tests
// answer it from a script and read the start folders it was given.
class FolderPicker {
public:
    static QString choose(const QString& startFolder, const QString& caption = {});

    // An empty answer cancels.
    static void setNextAnswer(const QString& folder);
    // Requests without a queued answer are cancelled.
    static void setScripted(bool scripted);
    // The start folders of the requests answered from the script.
    static QStringList startFolders();
    static void reset();
};
