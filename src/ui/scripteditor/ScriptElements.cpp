/*
 * Turns the flat step list into the entries the script editor shows, and moves and renumbers steps
 * in a list the caller owns. Folding copies the steps, so entries do not follow later edits of the
 * list and have to be built again. The moves leave orderIndex as it was; call renumberInPlace()
 * after them where it should match the new order.
 */
#include "ui/scripteditor/ScriptElements.h"

#include <algorithm>
#include <iterator>

namespace kelvora::ui {

std::string ScriptElement::id() const {
    return kind == Kind::presetGroup ? groupId.toString() : step.id.toString();
}

std::vector<ScriptElement> buildScriptElements(const std::vector<ScriptStep>& steps) {
    std::vector<ScriptElement> elements;
    const int count = static_cast<int>(steps.size());
    int i = 0;
    while (i < count) {
        const ScriptStep& first = steps[static_cast<std::size_t>(i)];
        ScriptElement element;
        element.index = i;
        if (!first.presetGroupId) {
            element.step = first;
            elements.push_back(std::move(element));
            ++i;
            continue;
        }
        element.kind = ScriptElement::Kind::presetGroup;
        element.groupId = *first.presetGroupId;
        element.name = first.presetGroupName.value_or("Preset");
        // The first pass compares the step with itself, so i advances and the outer loop ends.
        while (i < count && steps[static_cast<std::size_t>(i)].presetGroupId == first.presetGroupId) {
            element.steps.push_back({i, steps[static_cast<std::size_t>(i)]});
            ++i;
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

void moveStepInPlace(std::vector<ScriptStep>& steps, int from, int to) {
    moveBlockInPlace(steps, from, 1, to);
}

void moveBlockInPlace(std::vector<ScriptStep>& steps, int start, int count, int to) {
    const auto first = steps.begin() + start;
    std::vector<ScriptStep> block(std::make_move_iterator(first), std::make_move_iterator(first + count));
    steps.erase(first, first + count);
    // Taking the block out shifts later positions down: in A B C D E, moving B C to 4 leaves A D
    // E, and 4 - 2 = 2 is again E's place.
    if (start < to) to -= count;
    const auto at = std::min<std::size_t>(static_cast<std::size_t>(std::max(to, 0)), steps.size());
    steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(block.begin()),
                 std::make_move_iterator(block.end()));
}

void renumberInPlace(std::vector<ScriptStep>& steps) {
    for (std::size_t k = 0; k < steps.size(); ++k) steps[k].orderIndex = static_cast<std::int64_t>(k);
}

} // namespace kelvora::ui
