/*
 * Pins down how session tags are coloured, sized and built. Colour strings are parsed with grey as
 * the fallback, chips change opacity when active and width with their name, and the constructor
 * form limits the name's length. The form keeps the raw text, while its preview and the created
 * tag use the trimmed name. No model or store takes part: a callback receives the created name and
 * colour.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/base/Theme.h"
#include "ui/sessions/SessionTagChip.h"
#include "ui/sessions/SessionTagConstructorPopover.h"

namespace kelvora::ui {
namespace {

TEST(SessionTagColorTest, HexStringsReadAsTheirColourOrGrey) {
    const QColor red(0xFF, 0x3B, 0x30);
    const QColor grey = Theme::color(NamedColor::gray);
    // The cases fix the rule: outer spaces and hash signs are dropped, letter case is ignored, and
    // exactly six hex digits must remain. "##FF3B30#" therefore gives red, while "0x12AB" has six
    // characters but an x among them and gives grey.
    const struct {
        const char* hex;
        QColor expected;
    } cases[] = {
        {"#FF3B30", red},   {"ff3b30", red},     {"  #ff3b30 ", red}, {"##FF3B30#", red},
        {"#F00", grey},     {"#FF3B30FF", grey}, {"", grey},          {"ZZ0000", grey},
        {"12ZZZZ", grey},   {"0x12AB", grey},
    };
    for (const auto& c : cases) EXPECT_EQ(sessionTagColor(c.hex), c.expected) << c.hex;
}

TEST(SessionTagChipTest, ActiveChipsAreOpaqueAndOthersTranslucent) {
    SessionTagChip chip("Smoke", "#34C759", false);
    EXPECT_FLOAT_EQ(chip.fillColor().alphaF(), 0.8f);
    chip.setActive(true);
    EXPECT_FLOAT_EQ(chip.fillColor().alphaF(), 1.0f);
    // The alpha is left out of rgb, so this compares the colour channels alone.
    EXPECT_EQ(chip.fillColor().rgb(), QColor(0x34, 0xC7, 0x59).rgb());
    const int narrow = chip.sizeHint().width();
    chip.setName("A much longer tag");
    EXPECT_GT(chip.sizeHint().width(), narrow);
}

TEST(SessionTagConstructorTest, NamesAreCutAtSixteenUserPerceivedCharacters) {
    EXPECT_EQ(SessionTagConstructorPopover::cutName("abcdefghijklmnopqrst"), "abcdefghijklmnop");
    EXPECT_EQ(SessionTagConstructorPopover::cutName("short"), "short");
    // A family emoji is one character of several code points; it survives whole.
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    // Fifteen letters and the emoji make sixteen, so the cut falls right after the emoji. Counting
    // its five code points or eighteen bytes would split it.
    EXPECT_EQ(SessionTagConstructorPopover::cutName("abcdefghijklmno" + family + "xyz"), "abcdefghijklmno" + family);

    SessionTagConstructorPopover popover({});
    QTest::keyClicks(popover.nameField(), "twenty characters!!!");
    EXPECT_EQ(popover.name(), "twenty character");
    // The limit must hold for text set by code as well as for typed text.
    popover.nameField()->setText(QString::fromStdString("abcdefghijklmnopqrst"));
    EXPECT_EQ(popover.name(), "abcdefghijklmnop");
}

TEST(SessionTagConstructorTest, CreateHandsOverTheTrimmedNameAndStaysFilled) {
    std::vector<std::pair<std::string, std::string>> created;
    SessionTagConstructorPopover popover([&](const std::string& name, const std::string& hex) {
        created.emplace_back(name, hex);
    });
    EXPECT_EQ(popover.selectedSwatch(), 0);

    popover.setName("   ");
    EXPECT_EQ(popover.preview()->name(), "Preview");
    EXPECT_FALSE(popover.createButton()->isEnabled());
    // Called directly to get past the disabled button: create has to refuse a blank name by
    // itself.
    popover.create();
    EXPECT_TRUE(created.empty());

    popover.setName("  Regression  ");
    EXPECT_EQ(popover.preview()->name(), "Regression");
    QTest::mouseClick(testing::findByName<QWidget>(popover, "sessionTagConstructor.swatch.6"), Qt::LeftButton);
    EXPECT_EQ(popover.colorHex(), "#007AFF");
    EXPECT_EQ(popover.preview()->colorHex(), "#007AFF");
    ASSERT_TRUE(popover.createButton()->isEnabled());
    QTest::mouseClick(popover.createButton(), Qt::LeftButton);
    EXPECT_EQ(created, (std::vector<std::pair<std::string, std::string>>{{"Regression", "#007AFF"}}));
    EXPECT_EQ(popover.name(), "  Regression  ") << "the presenter clears the form";

    // The ring follows the exact string: a lower-case colour marks no swatch.
    popover.setColorHex("#007aff");
    EXPECT_EQ(popover.selectedSwatch(), -1);
}

} // namespace
} // namespace kelvora::ui
