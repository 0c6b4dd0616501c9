#pragma once

#include <QList>
#include <QString>
#include <optional>

// The program's modal message box. Tests answer it from a script
// (setNextAnswer) and read what it was asked to show.
class MessageBox {
public:
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Icon { None, Information, Exclamation, Critical, Question };
    enum class Answer { Ok, Cancel, Yes, No };

    struct Shown {
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
        Answer defaultButton;
    };

    // An empty title shows the program's title. Return presses the default
    // button, which the caller names. Without one a box defaults to its first
    // button, except a question: it defaults to No, so that a stray Return
    // never answers Yes to a question nobody has read.
    static Answer show(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
        const QString& title = {}, std::optional<Answer> defaultButton = {});

    static void setNextAnswer(Answer answer);
    // Boxes without a queued answer take their default button, as Return would.
    static void setScripted(bool scripted);
    // The boxes answered from the script, oldest first.
    static QList<Shown> shown();
    static QStringList shownTexts();
    static void reset();
};
