#pragma once

#include <QList>
#include <QString>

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
    };

    // An empty title shows the program's title.
    static Answer show(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
        const QString& title = {});

    static void setNextAnswer(Answer answer);
    // Boxes without a queued answer take their first button (OK or Yes).
    static void setScripted(bool scripted);
    // The boxes answered from the script, oldest first.
    static QList<Shown> shown();
    static QStringList shownTexts();
    static void reset();
};
