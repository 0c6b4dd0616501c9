/*
 * Tests the scripted seams of MessageBox and FolderPicker. Queued answers are taken first-in
 * first-out, and every prompt is recorded for later checks. Both seams hold static state, so each
 * test resets them in TearDown.
 */
#include "support/QtPrinters.h"

#include "gui/toolkit/FolderPicker.h"
#include "gui/toolkit/MessageBox.h"

#include <gtest/gtest.h>

namespace {
class PromptSeamsTest : public ::testing::Test {
protected:
    // Without this reset, queued answers, the scripted flag and the recorded prompts would carry
    // over into the next test.
    void TearDown() override
    {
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
    // Three answers are queued and consumed in this order by the three show calls.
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

    const QList<MessageBox::Shown> shown = MessageBox::shown();
    ASSERT_EQ(shown.size(), 3);
    // The first box passes no title, so the recorded title is the program's own.
    EXPECT_EQ(shown[0].title, "Sorvane") << "a box without a title of its own shows the program's";
    EXPECT_EQ(shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(shown[0].icon, Icon::Question);
    EXPECT_EQ(shown[2].title, "Train Simulator not found!");
    EXPECT_EQ(MessageBox::shownTexts(),
        (QStringList { " Remove this route from Sorvane?", "Really?",
            "You must enter the correct path to Train Simulator on the Sorvane Options screen." }));
}

TEST_F(PromptSeamsTest, ScriptedMessageBoxWithoutAnAnswerTakesItsFirstButton)
{
    // Scripted with an empty queue, each call answers with the first button of its set instead of
    // opening a dialog.
    MessageBox::setScripted(true);
    const struct {
        MessageBox::Buttons buttons;
        MessageBox::Answer answer;
    } cases[] = {
        { MessageBox::Buttons::Ok, MessageBox::Answer::Ok },
        { MessageBox::Buttons::OkCancel, MessageBox::Answer::Ok },
        { MessageBox::Buttons::YesNo, MessageBox::Answer::Yes },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBox::show("text", c.buttons), c.answer);
    }
    // reset also clears the record of what was shown.
    MessageBox::reset();
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(PromptSeamsTest, FolderPickerAnswersFromTheScriptAndSeesTheStartFolder)
{
    // Two answers are queued before scripting is turned on, and they are still used first.
    FolderPicker::setNextAnswer("/home/user/msts");
    FolderPicker::setNextAnswer("");
    FolderPicker::setScripted(true);

    EXPECT_EQ(FolderPicker::choose("/opt/train simulator"), "/home/user/msts");
    EXPECT_EQ(FolderPicker::choose("/home/user/msts"), "") << "an empty answer cancels";
    // The queue is now empty and scripting is on, so the call cancels. Its start folder is still
    // recorded, which is why three folders are listed below.
    EXPECT_EQ(FolderPicker::choose("/tmp"), "") << "nothing queued: cancelled, no dialog";
    EXPECT_EQ(
        FolderPicker::startFolders(), (QStringList { "/opt/train simulator", "/home/user/msts", "/tmp" }));
}
