#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/script/ScriptPreset.h"

namespace kelvora::ui {

// The preset input sheet without its widgets: which steps of a preset need a screen text,
// their fields, and the filled-in copy. A plain value.
class PresetInputModel {
public:
    // One labelled field of a card; texts shown verbatim.
    struct Field {
        bool second = false; // secondTargetText, else targetText
        std::string symbol;
        std::string label;
        std::string placeholder;
    };

    explicit PresetInputModel(ScriptPreset preset);

    static bool isEditable(const PresetStep& step);
    // The fields of a step's card: the target text for bricks that use one, the second text
    // for findButtonPair.
    static std::vector<Field> fields(BrickType brick);

    const ScriptPreset& preset() const { return preset_; }
    const std::vector<PresetStep>& editableSteps() const { return steps_; }
    // Positions of the editable steps, ascending.
    std::vector<int> editableIndices() const;
    // Every shown field holds more than white space (true without editable steps).
    bool allFieldsFilled() const;

    std::string text(int index, bool second) const;
    // Stores the text as typed; an empty text stores none. A position out of range is ignored.
    void setText(int index, bool second, const std::string& text);

    // The preset with the edited steps, every other field as it was.
    ScriptPreset filledIn() const;

private:
    ScriptPreset preset_;
    std::vector<PresetStep> steps_;
};

} // namespace kelvora::ui
