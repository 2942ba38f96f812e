#pragma once

#include <string>
#include <vector>

#include "domain/script/ScriptStep.h"
#include "support/Uuid.h"

namespace kelvora::ui {

// A step with its position in the whole script.
struct IndexedStep {
    int index = 0;
    ScriptStep step;
    friend bool operator==(const IndexedStep&, const IndexedStep&) = default;
};

// One entry of the script editor list: a step on its own, or a run of adjacent steps that
// share a preset group id.
struct ScriptElement {
    enum class Kind { standalone, presetGroup };

    Kind kind = Kind::standalone;
    // standalone: the step's position; presetGroup: the position of its first step.
    int index = 0;
    // standalone only.
    ScriptStep step;
    // presetGroup only: the group id, the first step's group name (or "Preset"), the run.
    Uuid groupId;
    std::string name;
    std::vector<IndexedStep> steps;

    int startIndex() const { return index; }
    // The group id's or the step id's canonical text.
    std::string id() const;

    friend bool operator==(const ScriptElement&, const ScriptElement&) = default;
};

// Folds the steps into elements: each run of adjacent steps with one group id becomes a group;
// two runs of one id apart from each other become two groups.
std::vector<ScriptElement> buildScriptElements(const std::vector<ScriptStep>& steps);

// The list edits behind the drops, on a local copy: the moved step or block ends up directly
// before the step that was at `to`. Positions must lie inside the list.
void moveStepInPlace(std::vector<ScriptStep>& steps, int from, int to);
void moveBlockInPlace(std::vector<ScriptStep>& steps, int start, int count, int to);
// Sets every orderIndex to its position.
void renumberInPlace(std::vector<ScriptStep>& steps);

} // namespace kelvora::ui
