/*
 * Shows a modal box, or in tests answers it from a script. show works out the title and default
 * button first. When the script has an answer, it records what the box would have shown and
 * returns that answer without opening anything. Otherwise it builds a QMessageBox over the active
 * window, sets the default, attaches the release-time key filter and maps the button from exec
 * back to an Answer. The script state is process-wide and lasts until reset.
 */
#include "MessageBox.h"

#include "Forms.h"
#include "KeysAnswerOnRelease.h"
#include "ProgramTitle.h"
#include "ScriptedAnswers.h"

#include <QMessageBox>

namespace {
struct Script {
    ScriptedAnswers<MessageBox::Answer> answers;
    QList<MessageBox::Shown> shown;
};

Script& script()
{
    static Script state;
    return state;
}

QMessageBox::StandardButtons standardButtons(MessageBox::Buttons buttons)
{
    switch (buttons) {
    case MessageBox::Buttons::Ok:
        return QMessageBox::Ok;
    case MessageBox::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageBox::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    }
    // Reached only for a value outside the enum, since every listed case returns.
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::None:
        return QMessageBox::NoIcon;
    case MessageBox::Icon::Information:
        return QMessageBox::Information;
    case MessageBox::Icon::Exclamation:
        return QMessageBox::Warning;
    case MessageBox::Icon::Critical:
        return QMessageBox::Critical;
    case MessageBox::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

bool hasButton(MessageBox::Buttons buttons, MessageBox::Answer answer)
{
    switch (buttons) {
    case MessageBox::Buttons::Ok:
        return answer == MessageBox::Answer::Ok;
    case MessageBox::Buttons::OkCancel:
        return answer == MessageBox::Answer::Ok || answer == MessageBox::Answer::Cancel;
    case MessageBox::Buttons::YesNo:
        return answer == MessageBox::Answer::Yes || answer == MessageBox::Answer::No;
    }
    return false;
}

// A named button the box does not have cannot be its default.
MessageBox::Answer defaultOf(MessageBox::Buttons buttons, std::optional<MessageBox::Answer> named)
{
    // For example, YesNo with Ok named has no Ok button, so the default falls to No; OkCancel with
    // nothing named gives Ok.
    if (named && hasButton(buttons, *named)) {
        return *named;
    }
    return buttons == MessageBox::Buttons::YesNo ? MessageBox::Answer::No : MessageBox::Answer::Ok;
}

QMessageBox::StandardButton standardButton(MessageBox::Answer answer)
{
    switch (answer) {
    case MessageBox::Answer::Ok:
        return QMessageBox::Ok;
    case MessageBox::Answer::Cancel:
        return QMessageBox::Cancel;
    case MessageBox::Answer::Yes:
        return QMessageBox::Yes;
    case MessageBox::Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

MessageBox::Answer answerOf(int button, MessageBox::Buttons buttons)
{
    // Maps the standard button that exec returns back to the caller's answer.
    switch (button) {
    case QMessageBox::Ok:
        return MessageBox::Answer::Ok;
    case QMessageBox::Yes:
        return MessageBox::Answer::Yes;
    case QMessageBox::No:
        return MessageBox::Answer::No;
    case QMessageBox::Cancel:
        return MessageBox::Answer::Cancel;
    default:
        // Closed without a button: the box's way out.
        return buttons == MessageBox::Buttons::YesNo   ? MessageBox::Answer::No
            : buttons == MessageBox::Buttons::OkCancel ? MessageBox::Answer::Cancel
                                                       : MessageBox::Answer::Ok;
    }
}

// A text written in lines of its own is shown as written: its blanks do not
// break, so the box grows to its longest line instead of breaking lines
// mid-sentence at the width the toolkit picks for a paragraph. A line wider
// than the screen allows is still broken, by the toolkit, never cut off.
QString keepingGivenLines(const QString& text)
{
    // Only a text containing a newline has its spaces swapped for no-break spaces; a single-line
    // text wraps as usual.
    if (!text.contains(u'\n'))
        return text;
    QString unbroken = text;
    return unbroken.replace(u' ', QChar(QChar::Nbsp));
}

} // namespace

MessageBox::Answer MessageBox::show(const QString& text, Buttons buttons, Icon icon, const QString& title,
    std::optional<Answer> defaultButton)
{
    const QString shownTitle = title.isEmpty() ? QString::fromLatin1(ProgramTitle) : title;
    const Answer byDefault = defaultOf(buttons, defaultButton);
    // A scripted answer is recorded with the default it was asked with, so tests can check both. A
    // real box records nothing.
    if (const auto scripted = script().answers.next(byDefault)) {
        script().shown.append({ text, shownTitle, buttons, icon, byDefault });
        return *scripted;
    }
    QMessageBox box(
        standardIcon(icon), shownTitle, keepingGivenLines(text), standardButtons(buttons), Forms::active());
    box.setDefaultButton(standardButton(byDefault));
    // Built after the box so that it can hook each button the box already has; it lives on the
    // stack for exactly the exec below.
    KeysAnswerOnRelease keystroke(box);
    return answerOf(box.exec(), buttons);
}

void MessageBox::setNextAnswer(Answer answer)
{
    script().answers.queue(answer);
}

void MessageBox::setScripted(bool scripted)
{
    script().answers.setScripted(scripted);
}

QList<MessageBox::Shown> MessageBox::shown()
{
    return script().shown;
}

QStringList MessageBox::shownTexts()
{
    QStringList texts;
    for (const Shown& box : script().shown) {
        texts.append(box.text);
    }
    return texts;
}

void MessageBox::reset()
{
    script().answers.reset();
    script().shown.clear();
}
