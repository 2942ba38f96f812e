/*
 * Supplies an in-memory preset repository and a fixture that runs a script editor model over a
 * plain vector of steps. The model reaches the vector through the binding's getter and setter, so
 * an edit arrives as a replaced vector and a higher write count. Labels are kept beside the
 * script, keyed by step id, which lets a test compare orders as lists of strings. A test typically
 * calls build, acts on the model, and then checks order, numbering or writes.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/LocalPresetStore.h"
#include "persistence/ScriptPresetRepositoryProtocol.h"
#include "ui/UiTestSupport.h"
#include "ui/base/WorkExecutor.h"
#include "ui/scripteditor/TestScriptEditorModel.h"

namespace kelvora::ui {

using Labels = std::vector<std::string>;

// Presets kept in memory, newest insert first, as the store's repository.
class MemoryPresetRepository final : public ScriptPresetRepositoryProtocol {
public:
    std::vector<ScriptPreset> presets;

    std::vector<ScriptPreset> fetchAll(bool includeArchived) const override {
        std::vector<ScriptPreset> out;
        // Walks backwards because insert appends: presets inserted as X, then Y, come back as Y,
        // X.
        for (auto it = presets.rbegin(); it != presets.rend(); ++it)
            if (includeArchived || !it->isArchived) out.push_back(*it);
        return out;
    }
    // Finds nothing whatever was inserted, so a test cannot rely on looking up an entity by id.
    std::optional<ScriptPresetEntity> fetchEntity(const Uuid&) const override { return std::nullopt; }
    void insert(const ScriptPreset& preset) override { presets.push_back(preset); }
    // Archiving, sync state and removal are accepted and dropped; a test that needs an archived
    // preset has to put one in with the flag already set.
    void setArchived(const Uuid&, bool, std::optional<TimePoint>, std::optional<std::string>) override {}
    void updateSyncState(const Uuid&, EntitySyncState) override {}
    void remove(const Uuid&) override {}
    // Appends without looking for an equal id, so the same preset sent twice is listed twice.
    void upsertFromSync(const ScriptPreset& preset) override { presets.push_back(preset); }
};

// An editor over a script the test owns. Steps get short labels ("P", "A", "G1", …) so that
// orders read as lists; a step the editor made reads "new <brick>".
class ScriptEditorTest : public ::testing::Test {
public:
    ScriptEditorTest() {
        model = std::make_unique<TestScriptEditorModel>(binding(), &presetStore, executor);
    }

    StepArrayBinding binding() {
        // Returns a copy, so changes the editor makes to it reach the script only through the
        // setter below.
        return {[this] { return script; },
                [this](std::vector<ScriptStep> steps) {
                    script = std::move(steps);
                    // Counts replacements of the whole array, even one that leaves the steps
                    // equal.
                    ++writes;
                }};
    }

    // Appends a step to the owner's array (not through the editor).
    ScriptStep& add(const std::string& label, BrickType brick = BrickType::wait,
                    std::optional<Uuid> group = std::nullopt, std::optional<std::string> groupName = std::nullopt) {
        // The index is the size before the push, so steps added to an empty script are numbered 0,
        // 1, 2.
        ScriptStep step(brick, static_cast<std::int64_t>(script.size()));
        step.presetGroupId = group;
        step.presetGroupName = std::move(groupName);
        labels[step.id] = label;
        script.push_back(std::move(step));
        // Refers into the vector; a later add, build or editor write can invalidate it.
        return script.back();
    }
    // Builds the script from labels: "P" is the preflight step, "<x>@<g>" a step of group g
    // (the first step of each group named after it), anything else a wait step.
    void build(const Labels& spec) {
        script.clear();
        labels.clear();
        groups.clear();
        for (const std::string& item : spec) {
            if (item == "P") {
                add(item, BrickType::preflight);
                continue;
            }
            const auto at = item.find('@');
            if (at == std::string::npos) {
                add(item);
                continue;
            }
            const std::string group = item.substr(at + 1);
            const bool first = !groups.contains(group);
            if (first) groups[group] = Uuid::generate();
            // The name goes to the first step of each unbroken run, not just the first of the
            // group: "A@G", "B@G", "C", "D@G" share one id for G, and both A and D carry the name.
            const bool startsRun = script.empty() || script.back().presetGroupId != groups[group];
            add(item.substr(0, at), BrickType::wait, groups[group],
                startsRun ? std::optional<std::string>(group) : std::nullopt);
        }
        // The steps were put in place without the editor, so it has to be told. The count is reset
        // afterwards so that a test starts from zero.
        model->stepsReplaced();
        writes = 0;
    }

    std::string label(const ScriptStep& step) const {
        const auto it = labels.find(step.id);
        return it != labels.end() ? it->second : "new " + std::string(toRaw(step.brickType));
    }
    Labels order() const {
        Labels out;
        for (const auto& s : script) out.push_back(label(s));
        return out;
    }
    int indexOf(const std::string& l) const {
        for (std::size_t i = 0; i < script.size(); ++i)
            if (label(script[i]) == l) return static_cast<int>(i);
        ADD_FAILURE() << "no step " << l;
        return -1;
    }
    // Group names are looked up before step labels, so a name used for both yields the group's id.
    QString payload(const std::string& l) const {
        if (groups.contains(l)) return QString::fromStdString(groups.at(l).toString());
        return QString::fromStdString(script[static_cast<std::size_t>(indexOf(l))].id.toString());
    }
    void expectNumbered() const {
        for (std::size_t i = 0; i < script.size(); ++i)
            EXPECT_EQ(script[i].orderIndex, static_cast<std::int64_t>(i)) << "at " << i;
    }

    std::vector<ScriptStep> script;
    int writes = 0;
    std::map<Uuid, std::string> labels;
    std::map<std::string, Uuid> groups;
    InlineExecutor executor;
    LocalPresetStore presetStore;
    // Declared last so that it is destroyed first, while the script, executor and store it was
    // built over still exist.
    std::unique_ptr<TestScriptEditorModel> model;
};

} // namespace kelvora::ui
