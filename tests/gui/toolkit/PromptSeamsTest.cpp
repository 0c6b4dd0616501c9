/*
 * Tests the message box and folder picker seams. Scripted runs take queued answers and record what
 * was asked. Real message boxes are driven by event filters that watch every object's events,
 * catch a QMessageBox being shown, and queue an action so it runs inside the box's own modal loop.
 * One table of default-button cases is checked against both real and scripted boxes.
 */
#include "support/QtPrinters.h"

#include "core/app/RoutePopup.h"
#include "gui/toolkit/FolderPicker.h"
#include "gui/toolkit/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {
// Presses Return on every message box as soon as it shows, from the box's own
// modal loop, as a user who hits Enter without reading would.
class ReturnOnMessageBox : public QObject {
public:
    ReturnOnMessageBox() { QCoreApplication::instance()->installEventFilter(this); }
    ~ReturnOnMessageBox() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
            // The key press is queued on the box, so it arrives after the box is shown and its
            // loop is running, not inside the Show event.
            QMetaObject::invokeMethod(
                box, [box] { QTest::keyClick(box, Qt::Key_Return); }, Qt::QueuedConnection);
        }
        // Passing the event on leaves the box's own handling untouched.
        return QObject::eventFilter(watched, event);
    }
};

class PromptSeamsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The seams' queues, scripts and records are shared state, so they are reset after every
        // test.
        MessageBox::reset();
        FolderPicker::reset();
    }
};
} // namespace

TEST_F(PromptSeamsTest, MessageBoxTakesQueuedAnswersInOrderAndRecordsWhatItShowed)
{
    using Answer = MessageBox::Answer;
    using Buttons = MessageBox::Buttons;
    using Icon = MessageBox::Icon;
    // Answers are taken first in, first out: No, Cancel, then Ok for the three boxes below.
    MessageBox::setNextAnswer(Answer::No);
    MessageBox::setNextAnswer(Answer::Cancel);
    MessageBox::setNextAnswer(Answer::Ok);

    EXPECT_EQ(
        MessageBox::show(" Remove this route from Sorvane?", Buttons::YesNo, Icon::Question), Answer::No);
    EXPECT_EQ(MessageBox::show("Really?", Buttons::OkCancel), Answer::Cancel);
    EXPECT_EQ(
        MessageBox::show("You must enter the correct path to Train Simulator on the Sorvane Options screen.",
            Buttons::Ok, Icon::None, "Train Simulator not found!"),
        Answer::Ok);

    // Each scripted box is recorded with its title, buttons and icon, in order.
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].title, "Sorvane") << "a box without a title of its own shows the program's";
    EXPECT_EQ(shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(shown[0].icon, Icon::Question);
    EXPECT_EQ(shown[2].title, "Train Simulator not found!");
    EXPECT_EQ(MessageBox::shownTexts(),
        (QStringList { " Remove this route from Sorvane?", "Really?",
            "You must enter the correct path to Train Simulator on the Sorvane Options screen." }));
}

// Return presses the button the caller named; a question left without one
// answers No.
struct DefaultCase {
    const char* label;
    MessageBox::Buttons buttons;
    // The button the caller named as default, if any.
    std::optional<MessageBox::Answer> named;
    MessageBox::Answer answer;
};
// Both the real and the scripted tests use this table, so both paths must pick the same default.
// The last case names Ok on a Yes/No box, which falls back to No.
const DefaultCase DefaultCases[] = {
    { "OK", MessageBox::Buttons::Ok, std::nullopt, MessageBox::Answer::Ok },
    { "OK/Cancel", MessageBox::Buttons::OkCancel, std::nullopt, MessageBox::Answer::Ok },
    { "OK/Cancel, Cancel named", MessageBox::Buttons::OkCancel, MessageBox::Answer::Cancel,
        MessageBox::Answer::Cancel },
    { "question", MessageBox::Buttons::YesNo, std::nullopt, MessageBox::Answer::No },
    { "question, No named", MessageBox::Buttons::YesNo, MessageBox::Answer::No, MessageBox::Answer::No },
    { "question, Yes named", MessageBox::Buttons::YesNo, MessageBox::Answer::Yes, MessageBox::Answer::Yes },
    { "question, a button it lacks named", MessageBox::Buttons::YesNo, MessageBox::Answer::Ok,
        MessageBox::Answer::No },
};

TEST_F(PromptSeamsTest, ReturnOnARealBoxPressesItsDefaultButton)
{
    ReturnOnMessageBox enter;
    for (const DefaultCase& c : DefaultCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MessageBox::show("Are you sure you want to completely remove Alpine from Sorvane?",
                      c.buttons, MessageBox::Icon::Exclamation, "Remove route?", c.named),
            c.answer);
    }
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << "real boxes, not the script";
}

// Acts on every message box as soon as it shows, from the box's own modal
// loop.
class OnMessageBox : public QObject {
public:
    // The action runs for each box shown while this object lives.
    explicit OnMessageBox(std::function<void(QMessageBox&)> act)
        : m_act(std::move(act))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~OnMessageBox() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
            QMetaObject::invokeMethod(
                box, [this, box] { m_act(*box); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QMessageBox&)> m_act;
};

// The whole keystroke ends in the box: gone on the press, the box would leave
// the release to fall on whatever window comes next, and a tool that sends it
// to the box with the key still held.
TEST_F(PromptSeamsTest, KeysAnswerARealBoxWhenTheyComeUp)
{
    const struct {
        const char* label;
        Qt::Key key;
        bool toFocusedButton;
        MessageBox::Answer answer;
    } cases[] = {
        { "Return to the box", Qt::Key_Return, false, MessageBox::Answer::Yes },
        { "Return to its focused button", Qt::Key_Return, true, MessageBox::Answer::Yes },
        { "Enter to the box", Qt::Key_Enter, false, MessageBox::Answer::Yes },
        { "Escape to the box", Qt::Key_Escape, false, MessageBox::Answer::No },
        { "Escape to its focused button", Qt::Key_Escape, true, MessageBox::Answer::No },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        bool shownAfterPress = false;
        bool shownAfterStrayRelease = false;
        OnMessageBox keystroke([&](QMessageBox& box) {
            // Either the box itself or the button holding its focus receives the keys.
            QWidget* receiver = c.toFocusedButton ? box.focusWidget() : &box;
            // A failed ASSERT here only leaves the lambda.
            ASSERT_NE(receiver, nullptr);
            // A release whose press went to another window, then a repeat of
            // a key held since before the box, answer nothing.
            QTest::keyRelease(receiver, c.key);
            // The last argument marks this press as an auto-repeat.
            QKeyEvent repeat(QEvent::KeyPress, c.key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(receiver, &repeat);
            shownAfterStrayRelease = box.isVisible();
            QTest::keyPress(receiver, c.key);
            shownAfterPress = box.isVisible();
            QTest::keyRelease(receiver, c.key);
        });
        // Yes is named as the default, so Return and Enter answer Yes, while Escape answers No.
        EXPECT_EQ(MessageBox::show("Sorvane could not open: C:\\Sorvane\\help.html Please open it by hand.",
                      MessageBox::Buttons::YesNo, MessageBox::Icon::Exclamation, QString(),
                      MessageBox::Answer::Yes),
            c.answer);
        EXPECT_TRUE(shownAfterStrayRelease);
        EXPECT_TRUE(shownAfterPress) << "answered on the press";
    }
}

// Measures the text of every message box once it is laid out, then presses
// Return, from the box's own modal loop.
class MeasureMessageBox : public QObject {
public:
    MeasureMessageBox() { QCoreApplication::instance()->installEventFilter(this); }
    ~MeasureMessageBox() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Both stay -1 until a box is measured; a label that is not found also gives -1 and fails the
    // width checks.
    int textWidth = -1;
    int boxWidth = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
            QMetaObject::invokeMethod(
                box,
                [this, box] {
                    // The label is found by the object name QMessageBox gives it.
                    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                    textWidth = label ? label->contentsRect().width() : -1;
                    boxWidth = box->width();
                    QTest::keyClick(box, Qt::Key_Return);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

// A text written in lines of its own, like the make-permanent question, shows
// each line whole: none breaks mid-sentence.
TEST_F(PromptSeamsTest, RealBoxIsAsWideAsTheLongestGivenLine)
{
    const QString text = RoutePopup::permanentConfirmation(QStringLiteral("Coastal Run"));
    MeasureMessageBox measure;
    MessageBox::show(text, MessageBox::Buttons::YesNo, MessageBox::Icon::Exclamation, QStringLiteral("Sure?"),
        MessageBox::Answer::No);

    // The width is measured in the application's font for message box labels, one line at a time
    // between the CRLF breaks.
    const QFontMetrics metrics(QApplication::font("QMessageBoxLabel"));
    int longest = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // A label at least as wide as the longest line lets every line fit without wrapping.
    EXPECT_GE(measure.textWidth, longest);
    EXPECT_GE(measure.boxWidth, measure.textWidth);
}

TEST_F(PromptSeamsTest, ScriptedMessageBoxWithoutAnAnswerTakesItsDefaultButton)
{
    // Scripted with no queued answers, each box returns its default button and records it as
    // defaultButton.
    MessageBox::setScripted(true);
    for (const DefaultCase& c : DefaultCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MessageBox::show("text", c.buttons, MessageBox::Icon::None, {}, c.named), c.answer);
        EXPECT_EQ(MessageBox::shown().last().defaultButton, c.answer);
    }
    MessageBox::reset();
    // reset() clears the record as well.
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(PromptSeamsTest, FolderPickerAnswersFromTheScriptAndSeesTheStartFolder)
{
    // Answers queue in order, and the empty one cancels.
    FolderPicker::setNextAnswer("/home/user/msts");
    FolderPicker::setNextAnswer("");
    FolderPicker::setScripted(true);

    EXPECT_EQ(FolderPicker::choose("/opt/train simulator"), "/home/user/msts");
    EXPECT_EQ(FolderPicker::choose("/home/user/msts"), "") << "an empty answer cancels";
    EXPECT_EQ(FolderPicker::choose("/tmp"), "") << "nothing queued: cancelled, no dialog";
    // Every start folder is recorded, including the one from the call that found no answer.
    EXPECT_EQ(
        FolderPicker::startFolders(), (QStringList { "/opt/train simulator", "/home/user/msts", "/tmp" }));
}
