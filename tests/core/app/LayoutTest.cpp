/*
 * Checks two layout queries in AppFixture's temporary program and simulator folders.
 * Library::items lists every file and folder that belongs to a route key, and LoadSlot::isSetUp
 * tells whether the simulator's load slot exists.
 */
#include "AppFixture.h"

#include "core/app/Layout.h"
#include "core/common/WinPath.h"

#include <QDir>

namespace {

class LayoutTest : public AppFixture {
protected:
    // A path of the layout relative to the program folder, "/"-separated.
    QString relative(const QString& path) const
    {
        // Cuts off the program folder's path and the separator after it, then turns backslashes
        // into "/". For example, "<program>\routes\Alpine.svz" becomes "routes/Alpine.svz" on
        // either platform.
        return QString(path).mid(m_program.path().size() + 1).replace(u'\\', u'/');
    }
};

TEST_F(LayoutTest, TheTwelveLibraryItemsOfARouteArchiveFirst)
{
    QStringList items;
    // Folders get a trailing "/" so the expected list can tell them from files, and the list is
    // compared in order, with the archive first.
    for (const Library::Item& item : Library::items(QStringLiteral("Alpine")))
        items.append(relative(item.path) + (item.isFolder ? QStringLiteral("/") : QString()));

    EXPECT_EQ(items,
        QStringList({ "routes/Alpine.svz", "routes/Saves/Alpine/", "routes/hvAlpine.jpg",
            "routes/terrain_cache/Alpine.svc", "routes/activities/activities/Alpine/",
            "routes/consists/Alpine/", "routes/custom/Alpine/", "routes/activities/paths/Alpine/",
            "routes/route_info/Alpine/", "routes/route_pics/Alpine/", "routes/activities/services/Alpine/",
            "routes/activities/traffic/Alpine/" }));
}

TEST_F(LayoutTest, AKeyThatCannotNameAFileHasNoItems)
{
    // An empty key, parent references, a relative or absolute path, and a key with a newline must
    // all yield no items.
    for (const char* key : { "", "..", "..\\Alpine", "C:\\Alpine", "a\nb" })
        EXPECT_TRUE(Library::items(QString::fromUtf8(key)).isEmpty()) << key;
}

TEST_F(LayoutTest, TheLoadSlotIsSetUpOnceItsShapesFolderIsThere)
{
    const QString simulator = m_simulator.path();
    EXPECT_FALSE(LoadSlot::isSetUp(simulator));

    QDir().mkpath(m_simulator.nativePath(QStringLiteral("ROUTES/Sorvn-route/SHAPES")));
    // The cache is cleared after the folder is made so the next check does not answer from an
    // earlier lookup.
    WinPath::clearCache();

    EXPECT_TRUE(LoadSlot::isSetUp(simulator));
    // An empty simulator path never counts as set up.
    EXPECT_FALSE(LoadSlot::isSetUp(QString()));
}

} // namespace
