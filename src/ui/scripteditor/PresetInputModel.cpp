#include "ui/scripteditor/PresetInputModel.h"

#include "support/Text.h"

namespace kelvora::ui {

namespace preset_input {

bool blank(const std::optional<std::string>& s) { return !s || text::trimWhitespaceAndNewlines(*s).empty(); }

PresetInputModel::Field firstField(BrickType brick) {
    switch (brick) {
    case BrickType::findLabel: return {false, "text.magnifyingglass", "Target Text", "Label text to find"};
    case BrickType::findButtonPair: return {false, "1.circle", "First Button Text", "e.g. Cancel"};
    case BrickType::tapPinpadDigit: return {false, "number.square", "PINPAD Digit", "Single digit 0–9, e.g. 7"};
    case BrickType::tapAndPickFromPopup: return {false, "hand.tap", "Trigger Button Text", "e.g. Choose location"};
    case BrickType::waitForLabelToDisappear:
        return {false, "hourglass.tophalf.filled", "Text expected to disappear", "e.g. Loading…"};
    case BrickType::assertLabelAbsent: return {false, "xmark.seal", "Text expected to be ABSENT", "e.g. Error"};
    case BrickType::assertLogcat:
        return {false, "doc.text.magnifyingglass", "Logcat Pattern (regex)", "e.g. Locale changed to .* applied"};
    default: return {false, "text.magnifyingglass", "Target Text", "Text to find"};
    }
}

} // namespace preset_input

PresetInputModel::PresetInputModel(ScriptPreset preset) : preset_(std::move(preset)), steps_(preset_.steps) {}

bool PresetInputModel::isEditable(const PresetStep& step) {
    return usesTargetText(step.brickType) || step.brickType == BrickType::findButtonPair;
}

std::vector<PresetInputModel::Field> PresetInputModel::fields(BrickType brick) {
    std::vector<Field> out;
    if (usesTargetText(brick)) out.push_back(preset_input::firstField(brick));
    if (brick == BrickType::findButtonPair) out.push_back({true, "2.circle", "Second Button Text", "e.g. OK"});
    return out;
}

std::vector<int> PresetInputModel::editableIndices() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < steps_.size(); ++i)
        if (isEditable(steps_[i])) out.push_back(static_cast<int>(i));
    return out;
}

bool PresetInputModel::allFieldsFilled() const {
    for (int i : editableIndices()) {
        const PresetStep& s = steps_[static_cast<std::size_t>(i)];
        if (usesTargetText(s.brickType) && preset_input::blank(s.targetText)) return false;
        if (s.brickType == BrickType::findButtonPair && preset_input::blank(s.secondTargetText)) return false;
    }
    return true;
}

std::string PresetInputModel::text(int index, bool second) const {
    if (index < 0 || index >= static_cast<int>(steps_.size())) return {};
    const PresetStep& s = steps_[static_cast<std::size_t>(index)];
    return (second ? s.secondTargetText : s.targetText).value_or(std::string());
}

void PresetInputModel::setText(int index, bool second, const std::string& text) {
    if (index < 0 || index >= static_cast<int>(steps_.size())) return;
    auto steps = steps_;
    auto& field = second ? steps[static_cast<std::size_t>(index)].secondTargetText
                         : steps[static_cast<std::size_t>(index)].targetText;
    field = text.empty() ? std::nullopt : std::optional<std::string>(text);
    steps_ = std::move(steps);
}

ScriptPreset PresetInputModel::filledIn() const {
    ScriptPreset copy = preset_;
    copy.steps = steps_;
    return copy;
}

} // namespace kelvora::ui
