/*
 * Takes the save-as-draft sheet through its idle, saving and failed states and counts the calls to
 * its two callbacks. Return and the button stand for saving, Escape for dismissing, and `setState`
 * moves the sheet from one state to the next.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/presets/PresetSaveAsDraftSheet.h"

namespace kelvora::ui {
namespace {

TEST(PresetSaveAsDraftSheetSmokeTest, ALongNameWrapsWithinTheFixedWidthAndTheStatesGateTheActions) {
    int saves = 0;
    int dismissals = 0;
    std::string name;
    // Thirty times nine characters make a name of 270, too long for one line at the sheet's fixed
    // width.
    for (int i = 0; i < 30; ++i) name += "Checkout ";
    PresetSaveAsDraftSheet sheet(name + " <b>bold</b>", [&] { ++saves; }, [&] { ++dismissals; });
    testing::showAtDefaultSize(sheet);
    auto* body = testing::findByName<QLabel>(sheet, "presets.rescue.body");
    EXPECT_EQ(sheet.width(), PresetSaveAsDraftSheet::sheetWidth);
    EXPECT_GT(body->height(), 2 * body->fontMetrics().lineSpacing());
    // The name's angle brackets must stay in the label's text as typed, not escaped.
    EXPECT_TRUE(body->text().contains("<b>bold</b>"));
    EXPECT_FALSE(sheet.errorBox()->isVisible());
    EXPECT_FALSE(sheet.savingIndicator()->isVisible());
    EXPECT_TRUE(testing::layoutProblems(sheet).empty());

    QTest::keyClick(&sheet, Qt::Key_Return);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(dismissals, 1);
    // Both keys merely invoke the callbacks; the sheet does not hide itself.
    EXPECT_TRUE(sheet.isVisible());

    sheet.setState(true, std::nullopt);
    EXPECT_TRUE(sheet.savingIndicator()->isVisible());
    // While saving, the button, Return and Escape must all do nothing, so both counters stay at 1.
    sheet.saveButton()->click();
    QTest::keyClick(&sheet, Qt::Key_Return);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(dismissals, 1);

    sheet.setState(false, std::string("disk full"));
    EXPECT_TRUE(sheet.errorBox()->isVisible());
    EXPECT_EQ(testing::findByName<QLabel>(sheet, "presets.rescue.errorText")->text(), "disk full");
    // After a failure the button works again, so the user can retry from the same sheet.
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
}

} // namespace
} // namespace kelvora::ui
