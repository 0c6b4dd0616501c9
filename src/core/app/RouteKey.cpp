/*
 * Checks and repairs route keys against one shared set of refused characters. plainStandIn's
 * result always passes isPlain: an empty key becomes "_", a dots-only key becomes underscores, and
 * any other key has each refused character replaced.
 */
#include "core/app/RouteKey.h"

#include "core/common/WinPath.h"

namespace RouteKey {

namespace {

bool isRefused(QChar c)
{
    return c == u'\\' || c == u'/' || c == u':' || c.category() == QChar::Other_Control;
}

bool isDotsOnly(const QString& key)
{
    for (const QChar c : key) {
        if (c != u'.')
            return false;
    }
    return true;
}

} // namespace

QString ofFileName(const QString& fileName)
{
    // Only the last dot counts: "a.b.zip" gives "a.b", and ".zip" gives an empty key.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

bool isPlain(const QString& key)
{
    if (key.isEmpty() || key == u"." || key == u"..")
        return false;
    for (const QChar c : key) {
        if (isRefused(c))
            return false;
    }
    return true;
}

QString plainStandIn(const QString& key)
{
    // Tested before replacing, since "." and ".." hold no refused character and would come through
    // unchanged. "" counts as dots only and becomes "_".
    if (isDotsOnly(key))
        return QString(qMax<qsizetype>(1, key.size()), u'_');
    QString standIn = key;
    for (QChar& c : standIn) {
        if (isRefused(c))
            c = u'_';
    }
    return standIn;
}

QString zipIn(const QString& folder, const QString& key)
{
    if (!isPlain(key))
        return QString();
    // A join that safeJoin refuses also ends as "".
    return WinPath::safeJoin(folder, key + QStringLiteral(".zip")).value_or(QString());
}

} // namespace RouteKey
