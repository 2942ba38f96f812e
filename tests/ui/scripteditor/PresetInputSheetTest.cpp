/*
 * Checks how the texts a preset asks for are typed in and handed on, first in PresetInputModel
 * alone, then in the sheet, then through the script editor. In the model, setText goes in,
 * filledIn gives a preset back and allFieldsFilled says whether it is complete. PresetSheetBed
 * shows a real sheet, drives it by keys and records what its two callbacks receive. The last test
 * joins the sheet to an editor model, so a text travels from the typed field into the script.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ScriptEditorTestSupport.h"
#include "StepCardTestSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/scripteditor/PresetInputSheet.h"

namespace kelvora::ui {
namespace {

TEST(PresetInputModelTest, EditableStepsAndFilledFields) {
    using B = BrickType;
    // Each typed entry is the step index, whether it goes to the second field, and the text.
    // Entries are applied in order, so a later one replaces an earlier one, as "cleared" needs.
    // Indices count all steps of the preset: in "skips" the editable steps are 1 and 3, not 0 and
    // 1.
    struct Case {
        std::string name;
        std::vector<B> bricks;
        std::vector<std::tuple<int, bool, std::string>> typed;
        std::vector<int> indices;
        bool filled;
    } cases[] = {
        {"no editable step", {B::launchApp, B::wait}, {}, {}, true},
        {"spaces only", {B::findLabel}, {{0, false, "   "}}, {0}, false},
        {"text", {B::findLabel}, {{0, false, " OK "}}, {0}, true},
        {"cleared", {B::findLabel}, {{0, false, "OK"}, {0, false, ""}}, {0}, false},
        {"pair needs both", {B::findButtonPair}, {{0, false, "No"}}, {0}, false},
        {"pair filled", {B::findButtonPair}, {{0, false, "No"}, {0, true, "Yes"}}, {0}, true},
        {"skips", {B::launchApp, B::findLabel, B::wait, B::tapButton}, {{1, false, "A"}, {3, false, "B"}}, {1, 3}, true},
    };
    for (const auto& c : cases) {
        const ScriptPreset preset = presetOf(c.bricks);
        PresetInputModel model(preset);
        for (const auto& [index, second, text] : c.typed) model.setText(index, second, text);
        EXPECT_EQ(model.editableIndices(), c.indices) << c.name;
        EXPECT_EQ(model.allFieldsFilled(), c.filled) << c.name;
        const ScriptPreset out = model.filledIn();
        EXPECT_EQ(out.id, preset.id) << c.name;
        EXPECT_EQ(out.name, preset.name) << c.name;
        // Steps without a field must come back equal in every compared part. The editable ones are
        // left out here because typing may change them.
        for (std::size_t i = 0; i < preset.steps.size(); ++i) {
            if (!PresetInputModel::isEditable(preset.steps[i])) {
                EXPECT_EQ(out.steps[i], preset.steps[i]) << c.name;
            }
        }
    }

    // Trimming belongs to the filled check alone: " OK " is stored with its spaces, though three
    // spaces count as not filled. Clearing a field gives no text at all rather than an empty one.
    PresetInputModel typed(presetOf({B::findLabel}));
    typed.setText(0, false, " OK ");
    EXPECT_EQ(typed.filledIn().steps[0].targetText, " OK ");
    typed.setText(0, false, "");
    EXPECT_EQ(typed.filledIn().steps[0].targetText, std::nullopt);

    // A text the preset brings along counts as filled without any setText call.
    ScriptPreset prefilled = presetOf({B::findLabel});
    prefilled.steps[0].targetText = "Login";
    EXPECT_TRUE(PresetInputModel(prefilled).allFieldsFilled());
}

TEST(PresetInputModelTest, FieldLabelsPerBrick) {
    const auto pair = PresetInputModel::fields(BrickType::findButtonPair);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].label, "First Button Text");
    EXPECT_EQ(pair[1].label, "Second Button Text");
    EXPECT_EQ(pair[1].placeholder, "e.g. OK");
    EXPECT_EQ(PresetInputModel::fields(BrickType::findLabel).front().placeholder, "Label text to find");
    EXPECT_EQ(PresetInputModel::fields(BrickType::tapButton).front().placeholder, "Text to find");
    EXPECT_EQ(PresetInputModel::fields(BrickType::waitForLabelToDisappear).front().symbol, "hourglass.tophalf.filled");
    // A brick with nothing to type gives an empty list, so front() may only be used on bricks
    // known to have a field.
    EXPECT_TRUE(PresetInputModel::fields(BrickType::wait).empty());
}

// Owns one shown sheet and records its answers. The callbacks capture this and the destructor
// deletes the sheet, so a bed must stay where it was built and not be copied.
struct PresetSheetBed {
    explicit PresetSheetBed(ScriptPreset p) : preset(std::move(p)) {
        // The member is handed over, not p, which has already been moved from.
        sheet = new PresetInputSheet(
            preset, [this](const ScriptPreset& filled) { confirmed.push_back(filled); }, [this] { ++cancels; });
        testing::showAtDefaultSize(*sheet);
    }
    ~PresetSheetBed() { delete sheet; }
    // The index is the step's position in the preset and which is 0 for the first text, 1 for the
    // second. The result is null when no field has that name.
    QLineEdit* field(int index, int which) const {
        return sheet->findChild<QLineEdit*>(QStringLiteral("presetInput.field.%1.%2").arg(index).arg(which));
    }

    ScriptPreset preset;
    PresetInputSheet* sheet = nullptr;
    std::vector<ScriptPreset> confirmed;
    int cancels = 0;
};

TEST(PresetInputSheetTest, SmokeFillAndInsertWithReturn) {
    ScriptPreset preset = presetOf({BrickType::launchApp, BrickType::findButtonPair, BrickType::wait, BrickType::tapButton});
    // With the first text of the pair given, two of the three fields are still empty: 1.1 and 3.0.
    preset.steps[1].targetText = "Cancel";
    PresetSheetBed bed(preset);
    EXPECT_EQ(bed.sheet->size(), QSize(480, 420));
    EXPECT_EQ(bed.sheet->findChild<QLabel*>("presetInput.badge")->text(), "2 field(s) to fill");
    QStringList numbers;
    for (auto* n : bed.sheet->findChildren<QLabel*>("presetInput.number")) numbers << n->text();
    // Numbers shown are the step index plus one, so steps 1 and 3 read #2 and #4, and steps
    // without a field get no number.
    EXPECT_EQ(numbers, (QStringList{"#2", "#4"}));
    EXPECT_EQ(bed.field(1, 0)->text(), "Cancel");
    EXPECT_EQ(bed.sheet->focusWidget(), bed.field(1, 1)); // the first empty field
    EXPECT_FALSE(bed.sheet->insertButton()->isEnabled());

    // Return must obey the same condition as the disabled button: with fields still empty it
    // confirms nothing.
    QTest::keyClick(bed.sheet, Qt::Key_Return);
    EXPECT_TRUE(bed.confirmed.empty());
    QTest::keyClicks(bed.field(1, 1), "OK");
    QTest::keyClicks(bed.field(3, 0), "  Save ");
    EXPECT_TRUE(bed.sheet->insertButton()->isEnabled());
    QTest::keyClick(bed.sheet, Qt::Key_Return);
    // An assertion, because the lines below index the first answer.
    ASSERT_EQ(bed.confirmed.size(), 1u);
    EXPECT_EQ(bed.confirmed[0].steps[1].secondTargetText, "OK");
    EXPECT_EQ(bed.confirmed[0].steps[3].targetText, "  Save ");
    EXPECT_EQ(bed.confirmed[0].steps[0], preset.steps[0]);
    EXPECT_EQ(bed.cancels, 0);
    EXPECT_TRUE(testing::layoutProblems(*bed.sheet).empty());
}

TEST(PresetInputSheetTest, EscapeCancels) {
    PresetSheetBed bed(presetOf({BrickType::findLabel}));
    QTest::keyClick(bed.sheet, Qt::Key_Escape);
    EXPECT_EQ(bed.cancels, 1);
    EXPECT_TRUE(bed.confirmed.empty());
}

using PresetInputEditorTest = ScriptEditorTest;

TEST_F(PresetInputEditorTest, TheEditorsRequestOpensTheSheetAndItsAnswerInserts) {
    build({"P"});
    QWidget host;
    testing::showAtDefaultSize(host);
    // From here the model's own request opens the sheet, which must end up below host for
    // findChild to reach it.
    PresetInputSheet::follow(*model, &host);
    model->applyPreset(presetOf({BrickType::findLabel}));
    auto* sheet = host.findChild<PresetInputSheet*>();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->findChild<QLineEdit*>("presetInput.field.0.0"), "Login");
    sheet->insertButton()->click();
    // The preflight step and the inserted one.
    ASSERT_EQ(script.size(), 2u);
    EXPECT_EQ(script[1].targetText, "Login");
    EXPECT_FALSE(model->showPresetInputSheet());
}

} // namespace
} // namespace kelvora::ui
