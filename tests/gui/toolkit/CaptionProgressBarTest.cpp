/*
 * Checks the captioned progress bar through its drawn pixels, its tooltip and its elided caption,
 * and checks the sink that forwards progress calls to it. Colours are read from freshly grabbed
 * images, so each check renders the widget again after a change. The sink is given a clock lambda,
 * so the throttling test can step time by hand instead of waiting.
 */
#include "gui/toolkit/CaptionProgressBar.h"
#include "gui/toolkit/ProgressBarSink.h"

#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <memory>

#include <gtest/gtest.h>

namespace {
// The colour of the bar's top row at a fraction of its width, away from the
// caption drawn in the middle.
QColor topRowAt(CaptionProgressBar& bar, double fraction)
{
    // Row 0 keeps the caption, drawn mid-height, off the sampled pixel; on a bar 200 wide,
    // fraction 0.25 reads x = 50.
    const QImage shot = bar.grab().toImage();
    return shot.pixelColor(static_cast<int>(shot.width() * fraction), 0);
}

// The tooltip the bar shows when the pointer rests on it; empty for none.
QString toolTipOf(CaptionProgressBar& bar)
{
    // Hiding first keeps a tooltip left over from an earlier case from counting as this bar's
    // answer.
    QToolTip::hideText();
    // A ToolTip help event at the bar's centre, with its global position, is what a resting
    // pointer produces; sending it directly needs no real pointer.
    QHelpEvent request(QEvent::ToolTip, bar.rect().center(), bar.mapToGlobal(bar.rect().center()));
    QCoreApplication::sendEvent(&bar, &request);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
} // namespace

TEST(CaptionProgressBarTest, BarColourIsReadAsBlueGreenRed)
{
    // Each value has blue in its high byte and red in its low byte: 0xFF0000 sets only blue, so it
    // reads as QColor(0, 0, 255).
    const struct {
        long bgr;
        QColor rgb;
    } cases[] = {
        { BarColor::Green, QColor(0, 192, 0) },
        { BarColor::Red, QColor(221, 0, 0) },
        { CaptionProgressBar::DesignColor, QColor(255, 128, 0) },
        { 0xFF0000, QColor(0, 0, 255) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptionProgressBar::colorFromBgr(c.bgr), c.rgb) << c.bgr;
    }
}

TEST(CaptionProgressBarTest, DrawsTheFillInItsColourOnBlack)
{
    CaptionProgressBar bar;
    bar.resize(200, 20);
    // 2720 of 5440 is one half, so on a bar 200 wide the fill ends at x = 100: x = 50 is filled
    // and x = 150 is still black.
    bar.setMax(5440);
    bar.setValue(2720);
    EXPECT_EQ(topRowAt(bar, 0.25), QColor(255, 128, 0)) << "design colour";
    EXPECT_EQ(topRowAt(bar, 0.75), QColor(Qt::black));

    bar.setBarColor(BarColor::Green);
    bar.setValue(bar.max());
    EXPECT_EQ(topRowAt(bar, 0.75), QColor(0, 192, 0));

    // 9999 is past the maximum of 5440, and the fill is held to the full width, so even x = 198 is
    // coloured.
    bar.setValue(9999);
    EXPECT_EQ(topRowAt(bar, 0.99), QColor(0, 192, 0)) << "a value past the maximum fills the bar";
    // With a maximum of 0 the value 9999 no longer fills anything, and x = 50 turns black.
    bar.setMax(0);
    EXPECT_EQ(topRowAt(bar, 0.25), QColor(Qt::black)) << "no maximum, no fill";
}

TEST(CaptionProgressBarTest, CaptionReplacesThePreviousOne)
{
    CaptionProgressBar bar;
    bar.resize(200, 20);
    // The image without a caption is the baseline, and clearing the caption must bring it back
    // pixel for pixel.
    const QImage empty = bar.grab().toImage();
    bar.setCaption("Verifying... usa3.zip");
    const QImage first = bar.grab().toImage();
    bar.setCaption("Finished!");
    EXPECT_EQ(bar.caption(), "Finished!");
    const QImage second = bar.grab().toImage();
    EXPECT_NE(first, empty);
    EXPECT_NE(second, first);
    bar.setCaption("");
    EXPECT_EQ(bar.grab().toImage(), empty);
}

// An outcome is read from its first word: a caption wider than the bar is cut
// at its end only; one that fits is drawn whole, centred. The tooltip is the
// whole caption either way, so that the pointer always finds a note there. A
// bar that names files keeps both ends.
TEST(CaptionProgressBarTest, EveryWordOfACaptionCanBeRead)
{
    const QString note = QStringLiteral(
        "The library index named Coastal Run as the loaded route, but the load slot did not hold it: the "
        "saved games and activities in the load slot went back to the library as Coastal Run's.");
    // U+2026 is the one-character ellipsis that a right-elided caption ends with.
    const QChar ellipsis(0x2026);
    const struct {
        const char* what;
        QString caption;
        Qt::TextElideMode mode;
        QString shownStart;
        QString shownEnd;
    } cases[] = {
        { "a caption that fits", QStringLiteral("Finished loading route!"), Qt::ElideRight,
            QStringLiteral("Finished loading route!"), QStringLiteral("Finished loading route!") },
        { "a long note", note, Qt::ElideRight, QStringLiteral("The library index named"), ellipsis },
        { "a long file name", QStringLiteral("Cannot read ") + note + QStringLiteral(".svz"), Qt::ElideMiddle,
            QStringLiteral("Cannot read"), QStringLiteral("Coastal Run's..svz") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CaptionProgressBar bar;
        bar.setGeometry(0, 0, 368, 24);
        // Right elision is the bar's default, which the first two cases rely on, so only another
        // mode is set.
        if (c.mode != Qt::ElideRight)
            bar.setElideMode(c.mode);
        bar.show();
        bar.setCaption(c.caption);

        const QString shown = bar.shownCaption();
        EXPECT_TRUE(shown.startsWith(c.shownStart)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.shownEnd)) << shown.toStdString();
        // Whatever the mode, the elided text must fit inside the bar's width when measured in the
        // bar's own font.
        EXPECT_LE(bar.fontMetrics().horizontalAdvance(shown), bar.width()) << shown.toStdString();
        EXPECT_EQ(toolTipOf(bar), c.caption);
    }
}

TEST(ProgressBarSinkTest, DrivesTheBar)
{
    CaptionProgressBar bar;
    // The clock always reads 0, so this test does not depend on timing.
    ProgressBarSink sink(&bar, [] { return qint64(0); });
    // The calls go through the ProgressSink base reference, so this checks the sink's overrides of
    // that interface.
    ProgressSink& pass = sink;
    pass.setMaximum(5440);
    pass.setValue(17);
    pass.setCaption("Creating compressed route files...");
    pass.setBarColor(BarColor::Red);
    EXPECT_EQ(bar.max(), 5440);
    EXPECT_EQ(bar.value(), 17);
    EXPECT_EQ(bar.caption(), "Creating compressed route files...");
    EXPECT_EQ(bar.barColor(), BarColor::Red);
}

TEST(ProgressBarSinkTest, RunsPendingEventsAtMostEveryThirtyMilliseconds)
{
    CaptionProgressBar bar;
    qint64 clock = 1000;
    ProgressBarSink sink(&bar, [&clock] { return clock; });

    // Whether the sink let the event loop run during one update.
    auto runsEvents = [&sink](int value) {
        bool ran = false;
        // A queued call on the application runs only if the sink lets pending events run during
        // setValue, and then it sets ran.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
        sink.setValue(value);
        // Removing a call that did not run stops it from firing in a later probe, where it would
        // write to a flag that no longer exists.
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        return ran;
    };
    EXPECT_TRUE(runsEvents(1)) << "the first update paints";
    // Time is measured from the last run: at 1000 + RefreshMs - 1 nothing runs, at 1000 +
    // RefreshMs it does, and a second update at that same moment does not.
    clock += ProgressBarSink::RefreshMs - 1;
    EXPECT_FALSE(runsEvents(2));
    clock += 1;
    EXPECT_TRUE(runsEvents(3));
    EXPECT_FALSE(runsEvents(4));
    EXPECT_EQ(bar.value(), 4) << "the bar takes every value, painted or not";
}
