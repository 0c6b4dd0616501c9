/*
 * choose() answers from a process-wide script when it has an answer, recording the start folder.
 * Otherwise it opens the native folder dialog over the active form.
 */
#include "FolderPicker.h"

#include "Forms.h"
#include "ScriptedAnswers.h"

#include <QFileDialog>

namespace {
struct Script {
    ScriptedAnswers<QString> answers;
    QStringList startFolders;
};

Script& script()
{
    static Script state;
    return state;
}
} // namespace

QString FolderPicker::choose(const QString& startFolder, const QString& caption)
{
    // Any answer from the script, even an empty one, skips the dialog.
    if (const auto scripted = script().answers.next(QString())) {
        script().startFolders.append(startFolder);
        return *scripted;
    }
    return QFileDialog::getExistingDirectory(
        Forms::active(), caption, startFolder, QFileDialog::ShowDirsOnly);
}

void FolderPicker::setNextAnswer(const QString& folder)
{
    script().answers.queue(folder);
}

void FolderPicker::setScripted(bool scripted)
{
    script().answers.setScripted(scripted);
}

QStringList FolderPicker::startFolders()
{
    return script().startFolders;
}

void FolderPicker::reset()
{
    script().answers.reset();
    script().startFolders.clear();
}
