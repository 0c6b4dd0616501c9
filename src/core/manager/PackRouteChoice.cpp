#include "core/manager/PackRouteChoice.h"

#include "core/common/WinPath.h"

#include <QDir>
#include <QFileInfo>

namespace PackRouteChoice {

namespace {

// The folders below the routes folder that are not the user's to pack, with
// what the refusal says.
struct Reserved {
    const char* folder;
    const char* text;
    const char* title;
};

constexpr char StockTitle[] = "Not a custom route...";

constexpr Reserved ReservedFolders[] = {
    { "europe1", "EUROPE1 is not a custom route and can not be packed.", StockTitle },
    { "europe2", "EUROPE2 is not a custom route and can not be packed.", StockTitle },
    { "japan1", "JAPAN1 is not a custom route and can not be packed.", StockTitle },
    { "japan2", "JAPAN2 is not a custom route and can not be packed.", StockTitle },
    { "usa1", "USA1 is not a custom route and can not be packed.", StockTitle },
    { "usa2", "USA2 is not a custom route and can not be packed.", StockTitle },
    { "tutorial route", "TUTORIAL ROUTE is not a custom route and can not be packed.", StockTitle },
    { "template", "TEMPLATE is not a custom route and can not be packed.", StockTitle },
    { "sorvn-route", "This route is used internally by Sorvane and can not be packed.",
        "Not a standard route..." },
};

Judgement refusal(const QString& text, const QString& title = {})
{
    return { Verdict::Refused, text, title, !title.isEmpty(), {} };
}

// Links resolved, so that a folder reached through Wine's drive link or any
// other link compares equal to the same folder reached directly.
QString canonical(const QString& nativePath)
{
    return nativePath.isEmpty() ? QString() : QFileInfo(nativePath).canonicalFilePath();
}

} // namespace

Judgement judge(const QString& routesFolder, const QString& choice)
{
    if (choice.isEmpty())
        return {};
    const QString routes = canonical(WinPath::toNative(routesFolder));
    QString folder = QDir::cleanPath(WinPath::toNative(choice));
    // The names from the routes folder down to the choice.
    QStringList below;
    while (routes.isEmpty() || canonical(folder) != routes) {
        const QFileInfo info(folder);
        if (routes.isEmpty() || info.fileName().isEmpty())
            return refusal(QStringLiteral("That is not a route!"));
        below.prepend(info.fileName());
        folder = info.path();
    }

    if (below.isEmpty())
        return refusal(
            QStringLiteral("You can not pack the whole routes folder!"), QStringLiteral("Not a route..."));
    const QString name = below.first();
    if (below.size() == 1) {
        for (const Reserved& reserved : ReservedFolders) {
            if (WinPath::foldCase(name) == WinPath::foldCase(QString::fromLatin1(reserved.folder)))
                return refusal(QString::fromLatin1(reserved.text), QString::fromLatin1(reserved.title));
        }
    }
    // A backslash is a separator in every path the pack composes.
    if (below.size() > 1 || name.contains(u'\\'))
        return refusal(QStringLiteral("Not a full route!  Pick the actual route folder."));
    // The route's removal after the pack would delete its saved games and
    // then stop at the link, and the files packed are not this folder's own.
    if (QFileInfo(folder + u'/' + name).isSymLink())
        return refusal(name + QStringLiteral(" is a link to another folder and can not be packed."),
            QString::fromLatin1(StockTitle));
    return { Verdict::Accepted, {}, {}, false, name };
}

} // namespace PackRouteChoice
