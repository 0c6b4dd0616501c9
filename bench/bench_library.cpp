// Times the main window's library operations on generated libraries of
// 250, 500, 1,000 and 2,000 routes: opening the route list, one tick of the
// 50 ms checker (with nothing changed, and right after the index changed),
// one hover that changes the highlight, and filing 100 downloads through the
// import pass's filing phase. Each size is measured in three runs that take
// the sizes in turn; the best of each is printed with its growth from one
// size to the next (2.0 per doubling is linear).
//
//   bench_library [route counts...]    (default 250 500 1000 2000)

#include "support/ProgramFolderFixture.h"
#include "support/TempFolder.h"
#include "support/ZipBuilder.h"

#include "BenchTools.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/ProgramState.h"
#include "core/common/Registry.h"
#include "core/common/WinPath.h"
#include "core/manager/FileRoutes.h"
#include "core/manager/RouteReport.h"
#include "gui/app/frmMain.h"
#include "gui/toolkit/Forms.h"
#include "support/FlashTarget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Three rounds, and every round measures every library size once.
constexpr int Runs = 3;
// FiledRoutes is the number of downloads laid out in create() and filed by each measure(). It is
// also the count that measure() checks FileRoutes::run against.
constexpr int FiledRoutes = 100;
constexpr int Hovers = 20;
// The quiet tick is averaged over 2000 calls. The changed tick is averaged over only 10, because
// each of those is preceded by a 20 ms sleep.
constexpr int QuietTicks = 2000;
constexpr int ChangedTicks = 10;

// A route zip as downloaded; filing copies it and never opens it.
const QByteArray DownloadZip
    = ZipBuilder().file("Route/route.trk", "trk").file("Route/TILES/-1.t", "tile").build();

// The number is zero-padded to at least four digits: keyOf("Route", 7) gives "Route0007" and
// keyOf("New", 42) gives "New0042". A number such as 12345 keeps all five digits.
QString keyOf(const char* stem, int number)
{
    return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(number, 4, 10, QLatin1Char('0'));
}

QString trackFile(const QString& name)
{
    // This is a one-entry track file with CRLF line ends, holding the route's display name.
    return QStringLiteral("Tr_RouteFile (\r\n\tName ( \"") + name + QStringLiteral("\" )\r\n)\r\n");
}

// Unlike the generators in the other benches, this writer does not create parent folders. It
// returns true only when the whole buffer was written.
bool putFile(const QString& nativePath, const QByteArray& bytes)
{
    QFile file(nativePath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

double millisecondsSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Every field starts at 1e9 ms, so the first keepBest takes the values of that run unchanged.
struct Times {
    double openList = 1e9;
    double quietTick = 1e9;
    double changedTick = 1e9;
    double hover = 1e9;
    double filing = 1e9;

    void keepBest(const Times& run)
    {
        openList = std::min(openList, run.openList);
        quietTick = std::min(quietTick, run.quietTick);
        changedTick = std::min(changedTick, run.changedTick);
        hover = std::min(hover, run.hover);
        filing = std::min(filing, run.filing);
    }
};

// A program folder whose library holds `size` filed routes (archive, picture,
// index entries) and nothing loaded, with 100 downloads waiting to be filed.
class SizedLibrary {
public:
    // Only the size is stored here; nothing is written to disk until create().
    explicit SizedLibrary(int size)
        : m_size(size)
    {
    }

    int size() const { return m_size; }

    bool create()
    {
        // enter() comes first so that ProgramFolderTree and native() both point at this library's
        // folder.
        enter();
        ProgramFolderTree::createFolders();
        IniDocument index;
        using namespace LibraryIndex;
        index.setValue(Current, Loaded, NoData);
        index.setValue(Current, Temp, NoData);
        index.setValue(Current, Zip, NoData);
        // Each route gets three index entries: a Versions line, a [Line i] section pointing at its
        // key, and a [key] section naming it. It also gets an archive and an empty picture.
        for (int i = 0; i < m_size; ++i) {
            const QString key = keyOf("Route", i);
            const QString name = QStringLiteral("Line %1").arg(i);
            index.setValue(QStringLiteral("Versions"), name, QStringLiteral("1"));
            index.setValue(name, Zip, key);
            index.setValue(key, Name, name);
            if (!putFile(native("routes/" + key + ".svz"), DownloadZip)
                || !putFile(native("routes/hv" + key + ".jpg"), {}))
                return false;
        }
        // The index is kept in memory instead of being written here. reset() writes it, and later
        // resets write it again to undo what hovers and filing add.
        m_index = index.toBytes();
        // The route_info track folders for New0000 to New0099 are written once. reset() only puts
        // back their download zips.
        for (int j = 0; j < FiledRoutes; ++j) {
            const QString key = keyOf("New", j);
            if (!QDir().mkpath(native("routes/route_info/" + key))
                || !putFile(native("routes/route_info/" + key + "/" + key + ".trk"),
                    trackFile(QStringLiteral("New Line %1").arg(j)).toUtf8()))
                return false;
        }
        return reset();
    }

    // Back to the state create() left: the filed downloads come back, their
    // archives and index entries go.
    bool reset()
    {
        enter();
        QFile::remove(native("resources/Do_Not_Delete!/scripts.ini"));
        for (int j = 0; j < FiledRoutes; ++j) {
            const QString key = keyOf("New", j);
            // This undoes a filing: the filed archive goes and the download comes back.
            QFile::remove(native("routes/" + key + ".svz"));
            if (!putFile(native("downloaded_routes/" + key + ".zip"), DownloadZip))
                return false;
        }
        // Because of &&, the index is not rewritten when saving the fresh report fails.
        return RouteReport::fresh().saveTo(RouteReport::file())
            && putFile(native("resources/Do_Not_Delete!/routes.ini"), m_index);
    }

    void enter() const
    {
        // The program folder and registry store are process-wide, and every library shares them.
        // Every method that touches files therefore calls enter() first.
        ProgramFolder::set(m_program.path());
        Registry::setStoreFile(m_program.path() + QStringLiteral("/registry.ini"));
        WinPath::clearCache();
    }

    Times measure()
    {
        Times times;
        enter();
        ProgramState::reset();
        auto* main = Forms::load<frmMain>();
        // Stopping the form's own timers means the checker runs only when called below. Without
        // this, stray ticks would fall inside the timed spans.
        for (QTimer* timer : main->findChildren<QTimer*>())
            timer->stop();
        main->show();
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        // Opening the list is timed once per run.
        main->btnRouteList_Click();
        times.openList = millisecondsSince(timer);
        QCoreApplication::processEvents();

        // rowCentre maps the centre of a row from viewport coordinates to the list's own
        // coordinates, which is what ListRoutes_MouseMove receives. The hover loop alternates rows
        // 0 and 1, so every hover moves the highlight.
        const auto rowCentre = [main](int row) {
            QListWidget* list = main->ListRoutes;
            return list->viewport()->mapTo(list, list->visualItemRect(list->item(row)).center());
        };
        timer.start();
        for (int hover = 0; hover < Hovers; ++hover)
            main->ListRoutes_MouseMove(rowCentre(hover % 2));
        times.hover = millisecondsSince(timer) / Hovers;

        // The stamps of the index and the library settle once the clock
        // has moved past their last change.
        QThread::msleep(20);
        // This tick is untimed. The timed loop starts only after the checker has seen the state
        // the hovers left.
        main->TimerChecker_Timer();
        timer.start();
        for (int tick = 0; tick < QuietTicks; ++tick) {
            flashTarget().clear();
            main->TimerChecker_Timer();
        }
        times.quietTick = millisecondsSince(timer) / QuietTicks;

        double changed = 0;
        // Each round hovers, which changes the index, then sleeps 20 ms. Only the tick that
        // follows is timed.
        for (int tick = 0; tick < ChangedTicks; ++tick) {
            main->ListRoutes_MouseMove(rowCentre(tick % 2));
            QThread::msleep(20);
            flashTarget().clear();
            timer.start();
            main->TimerChecker_Timer();
            changed += millisecondsSince(timer);
        }
        times.changedTick = changed / ChangedTicks;
        main->unload();
        // Delivering the deferred deletes here destroys the form before filing starts, if unload
        // scheduled it for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // This writes the index back from m_index and restores the 100 downloads before filing.
        if (!reset())
            std::fprintf(stderr, "the downloads could not be put back\n");
        SilentSink sink;
        ImportRun run(sink);
        // The keys New0000 to New0099 match the download zips and route_info folders that create()
        // and reset() laid out.
        for (int j = 0; j < FiledRoutes; ++j)
            run.finalKeys.append(keyOf("New", j));
        ProgramState::current().RouteReportIni = RouteReport::file();
        ::sync();
        // The sync before this line keeps the writes from reset() out of the filing time.
        timer.start();
        const int filed = FileRoutes::run(run);
        times.filing = millisecondsSince(timer);
        if (filed != FiledRoutes)
            std::fprintf(stderr, "%d routes filed of %d\n", filed, FiledRoutes);
        // This puts the library back so the next run of this size files the same 100 downloads
        // again.
        if (!reset())
            std::fprintf(stderr, "the library could not be put back\n");
        return times;
    }

private:
    QString native(const QString& relative) const { return m_program.path() + u'/' + relative; }

    // m_temp must stay declared before m_program, which is built from it. Members are constructed
    // in declaration order.
    int m_size;
    TempFolder m_temp;
    ProgramFolderFixture m_program { m_temp };
    QByteArray m_index;
};

// Each column compares one size's best with the previous size's best. For 250 to 500 routes, the
// sizes ratio is x2.0, and a time ratio of 2.00 means linear growth.
void printGrowth(const char* label, const std::vector<std::unique_ptr<SizedLibrary>>& libraries,
    const std::vector<Times>& best, double Times::*field)
{
    std::printf("  %-22s", label);
    for (size_t i = 1; i < best.size(); ++i) {
        const double sizes = double(libraries[i]->size()) / libraries[i - 1]->size();
        std::printf("  %6.2f (sizes x%.1f)", best[i].*field / (best[i - 1].*field), sizes);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    startAsTheProgramDoes();
    // An explicit QT_QPA_PLATFORM is kept. Otherwise the offscreen platform lets the form run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = { 250, 500, 1000, 2000 };
    // Sorting makes growth compare each size with the next larger one. It also means checking
    // front() rejects any non-positive size, including the 0 that std::atoi returns for
    // non-numbers.
    std::sort(sizes.begin(), sizes.end());
    if (sizes.front() <= 0)
        return 1;

    std::vector<std::unique_ptr<SizedLibrary>> libraries;
    for (int size : sizes) {
        std::printf("generating a library of %d routes...\n", size);
        libraries.push_back(std::make_unique<SizedLibrary>(size));
        if (!libraries.back()->create())
            return 1;
    }

    std::vector<Times> best(sizes.size());
    for (int run = 0; run < Runs; ++run) {
        // Each run starts with another size, so that no size always runs on
        // a cold or a warm cache.
        for (size_t turn = 0; turn < sizes.size(); ++turn) {
            // With four sizes the order rotates: run 0 measures 0,1,2,3, run 1 measures 1,2,3,0,
            // and run 2 measures 2,3,0,1.
            const size_t i = (turn + size_t(run)) % sizes.size();
            const Times times = libraries[i]->measure();
            std::printf(
                "run %d, %5d routes: open %.2f ms, tick %.4f ms (after a change %.3f ms), hover %.2f ms, "
                "filing %.1f ms\n",
                run + 1, sizes[i], times.openList, times.quietTick, times.changedTick, times.hover,
                times.filing);
            best[i].keepBest(times);
        }
    }

    std::printf("\nbest of %d, ms:\n  %-7s %10s %12s %14s %10s %12s\n", Runs, "routes", "open list",
        "checker tick", "tick, changed", "hover", "filing 100");
    for (size_t i = 0; i < sizes.size(); ++i)
        std::printf("  %-7d %10.2f %12.4f %14.3f %10.2f %12.1f\n", sizes[i], best[i].openList,
            best[i].quietTick, best[i].changedTick, best[i].hover, best[i].filing);

    std::printf("\ngrowth from each size to the next (linear: the ratio of the sizes):\n");
    printGrowth("open list", libraries, best, &Times::openList);
    printGrowth("checker tick", libraries, best, &Times::quietTick);
    printGrowth("checker tick, changed", libraries, best, &Times::changedTick);
    printGrowth("hover", libraries, best, &Times::hover);
    printGrowth("filing 100", libraries, best, &Times::filing);

    // After sorting, best.back() holds the largest library.
    const Times& largest = best.back();
    std::printf(
        "\nat %d routes: the list opens in %.2f ms (target under 50 ms), a checker tick costs %.4f ms "
        "(target under 0.5 ms)\n",
        sizes.back(), largest.openList, largest.quietTick);

    // The libraries are destroyed before the global program folder and registry store are cleared.
    libraries.clear();
    Registry::setStoreFile({});
    ProgramFolder::set({});
    return 0;
}
