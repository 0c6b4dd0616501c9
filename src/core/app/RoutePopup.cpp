/*
 * Builds the route list's right-click popup and the confirmation texts that follow " Yes". open
 * first makes the clicked route the selection, then reads that selection back from the index, so
 * the labels follow the index rather than the list; only after that does it decide whether a popup
 * opens and which question it carries.
 */
#include "core/app/RoutePopup.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/RouteList.h"
#include "core/common/IniFile.h"
#include "core/common/TrimBlanks.h"

using namespace LibraryIndex;

namespace {

const QString LoadedWord = QStringLiteral("(Loaded)");

} // namespace

namespace RoutePopup {

QString popupNameOf(const QString& itemText)
{
    // Copies first because remove changes the string in place; "Foo (Loaded)" becomes "Foo ", and
    // the blank before the mark stays.
    return QString(itemText).remove(LoadedWord);
}

QString removeConfirmation(const QString& popupName)
{
    return QStringLiteral("Are you sure you want to completely remove ") + popupName
        + QStringLiteral(" from Sorvane?");
}

QString permanentConfirmation(const QString& popupName)
{
    const QStringList lines {
        QStringLiteral("A route may be made permanent for one of two reasons:"),
        QString(),
        QStringLiteral("1. To allow updating and subsequent 'packing' back into Sorvane."),
        QStringLiteral("2. To avoid the need to be loaded from Sorvane in order to drive it."),
        QString(),
        QStringLiteral("Please note that routes made permanent will no longer benefit from the space saving"),
        QStringLiteral("features of Sorvane, although as mentioned above they can later be 'packed'"),
        QStringLiteral("in which case they will benefit once again.  By making a route permanent you will"),
        QStringLiteral("also lose any saved activities (up to this point) associated with the route."),
        QString(),
        QStringLiteral("Please see 'Help' for more information."),
        QString(),
        QStringLiteral("Are you sure you want to permanently install ") + popupNameOf(popupName)
            + QStringLiteral(" into Train Simulator?"),
    };
    // Lines are joined with CRLF, and the empty entries give blank lines between paragraphs.
    return lines.join(QStringLiteral("\r\n"));
}

std::optional<Opening> open(
    const QString& itemText, const QString& highlightedName, const QString& currentZip)
{
    if (itemText == AddSomeRoutes)
        return std::nullopt;
    // Called only to write the selection to the index; the read of Temp below depends on this
    // running first.
    static_cast<void>(RouteList::choose(highlightedName, currentZip));
    const QString index = ProgramFolder::indexFile();
    Opening opening;
    opening.routeName = ReadINI(Current, Temp, NoRouteLoaded, index);
    opening.loadedText = RouteList::loadedTextOf(opening.routeName);
    opening.popupName = popupNameOf(itemText);
    // A blank name still returns the labels' new captions, but opens stays false, so no popup
    // shows.
    if (Blanks::trim(opening.popupName).isEmpty())
        return opening;
    opening.opens = true;
    opening.header = { QStringLiteral("Route Name: ") + itemText,
        QStringLiteral("Zipfile Name: ") + ReadINI(opening.popupName, Zip, Current, index) };
    // The keys decide, not the list's mark; a name without a key is never
    // the loaded route, so it is never offered to be made permanent.
    opening.permanent = !RouteList::loadedTextOf(opening.routeName).isEmpty();
    // This order must match QuestionRow, YesRow and NoRow.
    opening.lines = { opening.permanent ? PermanentQuestion : RemoveQuestion, YesLine, NoLine };
    return opening;
}

} // namespace RoutePopup
