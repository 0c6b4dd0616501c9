#include "gui/toolkit/ValueCheckBox.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage shotOf(int value, bool enabled)
{
    ValueCheckBox box;
    box.resize(20, 20);
    box.setValue(value);
    box.setEnabled(enabled);
    return box.grab().toImage();
}

} // namespace

// A grayed box is a forced-on option: ticked and dimmed, where the styles
// would draw a partly checked box empty or with a dash.
TEST(ValueCheckBoxTest, GrayedLooksTickedAndDimmed)
{
    const QImage grayed = shotOf(ValueCheckBox::Grayed, true);
    EXPECT_EQ(grayed, shotOf(ValueCheckBox::Checked, false));
    EXPECT_NE(grayed, shotOf(ValueCheckBox::Checked, true));
    EXPECT_NE(grayed, shotOf(ValueCheckBox::Unchecked, false));
}
