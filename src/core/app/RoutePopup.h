#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The popup that a right click on the route list opens: a header naming the
// route and its key, and one question with the answers " Yes" and " No" —
// remove the route from the library, or, for the loaded route, make it
// permanent. The popup's lines and the confirmations that follow " Yes".
namespace RoutePopup {

inline const QString RemoveQuestion = QStringLiteral(" Remove this route from Sorvane?");
inline const QString PermanentQuestion = QStringLiteral(" Make this route permanent?");
inline const QString YesLine = QStringLiteral(" Yes");
inline const QString NoLine = QStringLiteral(" No");
// The lines of the question, in their fixed order.
inline constexpr int QuestionRow = 0;
inline constexpr int YesRow = 1;
inline constexpr int NoRow = 2;

inline const QString RemoveTitle = QStringLiteral("Remove route?");
inline const QString PermanentTitle = QStringLiteral("Make route permanent?");

// The list item's text with every "(Loaded)" removed; the blank in front of
// it stays, so the loaded route's name ends in a blank.
QString popupNameOf(const QString& itemText);

// The questions that " Yes" asks before anything is changed.
QString removeConfirmation(const QString& popupName);
QString permanentConfirmation(const QString& popupName);

struct Opening {
    // The right-clicked route is the selection now; the name label and
    // lblLoaded show it.
    QString routeName;
    QString loadedText;
    // No item was under the pointer: the list closes and nothing opens.
    bool opens = false;
    QString popupName;
    QStringList header;
    QStringList lines; // question, " Yes", " No"
    bool permanent = false; // the question is the make-permanent one
};

// A right click on the list, the item under it highlighted already (its
// text, empty when none). Nothing for the single item of an empty library:
// then nothing happens at all. Writes the selection to the index.
std::optional<Opening> open(
    const QString& itemText, const QString& highlightedName, const QString& currentZip);

} // namespace RoutePopup
