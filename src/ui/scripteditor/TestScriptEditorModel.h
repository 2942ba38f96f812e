#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "catalog/LocalPresetStore.h"
#include "domain/script/ModeSpan.h"
#include "domain/script/ScriptPreset.h"
#include "domain/script/ScriptStep.h"
#include "support/Signal.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/scripteditor/ScriptElements.h"

namespace kelvora::ui {

// The step array the editor works on; its owner (the add and edit model, the preset editor
// model) keeps it. Every edit reads it through `get` and writes the whole array back once.
struct StepArrayBinding {
    std::function<std::vector<ScriptStep>()> get;
    std::function<void(std::vector<ScriptStep>)> set;
};

// The inputs of one step card and the row around it, for the step at `index`.
struct StepRowState {
    // standalone: a step outside any group; nested: a step inside an expanded group card;
    // extraction: every step while a range is being chosen.
    enum class Kind { standalone, nested, extraction };

    Kind kind = Kind::standalone;
    int index = 0;
    Uuid stepId;
    int stepNumber = 1;
    bool isPreflight = false;
    bool isReadOnly = false;
    // The card's delete and duplicate do something (standalone rows only).
    bool actionsEnabled = false;
    bool reactsToPointer = true;
    // One cell per gutter lane; empty when the script has no mode spans or for nested rows.
    std::vector<std::optional<ModeLaneCell>> laneCells;
    // The drop indicator line over the row's top edge.
    bool showsDropLine = false;
    // Extraction rows only.
    bool inRange = false;
    bool isFirst = false;
    bool isLast = false;

    bool isEndpoint() const { return isFirst || isLast; }
    friend bool operator==(const StepRowState&, const StepRowState&) = default;
};

// What a preset group card shows.
struct GroupCardState {
    Uuid id;
    std::string name;
    int startIndex = 0;
    int count = 0;
    bool expanded = false;
    bool allValid = true;
    int badgeNumber = 1;
    std::optional<Uuid> firstStepId;
    bool showsDropLine = false;
    friend bool operator==(const GroupCardState&, const GroupCardState&) = default;
};

// Answers a save of the preset editor: the editor stays open unless the outcome succeeded.
using PresetSaveReply = std::function<void(const PresetSaveOutcome&)>;

// A request to open the preset editor window. The host opens it (or finds one already open)
// and calls `answer` with whether this request opened it; a save in that window calls `save`.
struct PresetEditorRequest {
    std::optional<std::vector<ScriptStep>> initialSteps;
    std::function<void(const ScriptPreset&, PresetSaveReply)> save;
    std::function<void(bool opened)> answer;
};

// The script editor list without its widgets: folds the owner's step array into standalone
// steps and preset groups, inserts presets, edits, drops and moves steps and groups, and picks
// a range to extract as a new preset. Positions handed in are checked against the current
// array; a stale one changes nothing. UI thread only.
class TestScriptEditorModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int stepCount READ stepCount NOTIFY countsChanged)
    Q_PROPERTY(int invalidCount READ invalidCount NOTIFY countsChanged)
    Q_PROPERTY(int extractableCount READ extractableCount NOTIFY countsChanged)
    Q_PROPERTY(bool isExtractionMode READ isExtractionMode NOTIFY extractionChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY extractionChanged)
    Q_PROPERTY(QString barText READ barText NOTIFY extractionChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY extractionChanged)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted NOTIFY dropTargetedChanged)
    Q_PROPERTY(bool showPresetInputSheet READ showPresetInputSheet NOTIFY presetInputChanged)

public:
    // `store` may be null (nothing to load, saving fails); `executor` runs the store's calls.
    TestScriptEditorModel(StepArrayBinding binding, LocalPresetStore* store, WorkExecutor& executor,
                          QObject* parent = nullptr);
    ~TestScriptEditorModel() override;

    // The owner replaced the whole array (import, populate): leaves extraction mode and
    // forgets the hovered row.
    void stepsReplaced();
    // The owner changed the array some other way: recomputes what is derived from it.
    void refresh();

    // --- Elements and derived values
    std::vector<ScriptElement> scriptElements() const;
    std::vector<ScriptStep> steps() const;
    int stepCount() const { return stepCount_; }
    int invalidCount() const { return invalidCount_; }
    int extractableCount() const { return extractableCount_; }
    // One per step, by position.
    const std::vector<StepRowState>& stepRows() const { return rows_; }
    // One per preset group element, in list order.
    const std::vector<GroupCardState>& groupCards() const { return groups_; }
    const std::set<Uuid>& expandedPresetGroups() const { return expandedPresetGroups_; }

    // --- The card's binding: the step at a position as of the last change the model saw (its
    // own writes, stepsReplaced, refresh), or one stable placeholder `wait` step when the
    // position is gone; writes to a gone position are ignored.
    ScriptStep stepBinding(int index) const;
    void setStep(int index, ScriptStep step);

    // --- Presets
    void loadPresets();
    const std::vector<ScriptPreset>& allPresets() const { return allPresets_; }
    std::vector<ScriptPreset> customPresets() const;
    void applyPreset(const ScriptPreset& preset);
    void insertPreset(const ScriptPreset& preset);
    void confirmPresetInput(const ScriptPreset& filledIn);
    void cancelPresetInput();
    bool showPresetInputSheet() const { return showPresetInputSheet_; }
    const std::optional<ScriptPreset>& pendingPreset() const { return pendingPreset_; }
    void openNewPresetEditor();
    // Stores a preset saved in the preset editor, reloads the presets and hands the outcome
    // to `reply` on the UI thread (also when this model is gone by then).
    void presetSaved(const ScriptPreset& preset, PresetSaveReply reply);

    // --- Step and group operations
    void deleteStep(int index);
    void duplicateStep(int index);
    void toggleGroupExpansion(const Uuid& groupId, bool isExpanded);
    void unpackGroup(int startIndex, int count);
    void duplicateGroup(int startIndex, int count);
    void deleteGroup(int startIndex, int count);
    void removeAllSteps();
    void renumberSteps();
    // The last removal (a step, a group, all steps) can be taken back until the script
    // changes some other way.
    bool canUndoRemoval() const { return undo_.has_value(); }
    QString undoText() const { return undoText_; }
    void undoRemoval();

    // --- Drag and drop
    QString dragPayload(int index) const;
    bool handlePaletteDrop(const QStringList& items);
    bool isDropTargeted() const { return isDropTargeted_; }
    void setDropTargeted(bool targeted);
    bool handleRowDrop(const QStringList& items, int targetIndex);
    // A drop on a preset group card lands directly before the group, never inside it.
    bool handleGroupCardDrop(const QStringList& items, int startIndex);
    void setRowTargeted(bool targeted, int index);
    void setGroupTargeted(bool targeted, const std::vector<IndexedStep>& groupSteps);
    const std::optional<Uuid>& draggingStepId() const { return draggingStepId_; }
    bool dropGroup(int startIndex, int count, int targetIndex);
    bool moveStep(int from, int to);
    bool moveSteps(int startIndex, int count, int to);
    bool insertStep(ScriptStep step, int index);
    void appendStep(ScriptStep step);

    // --- Extraction
    bool isExtractionMode() const { return isExtractionMode_; }
    void enterExtractionMode();
    void exitExtractionMode();
    void selectExtractionIndex(int index);
    const std::optional<int>& extractionFirstIndex() const { return extractionFirstIndex_; }
    const std::optional<int>& extractionLastIndex() const { return extractionLastIndex_; }
    std::optional<std::pair<int, int>> extractionRange() const;
    // Copies the range and asks for the preset editor; false when the range does not fit the
    // current array.
    bool extractToPreset(int lower, int upper);
    QString bannerText() const;
    // Empty unless the bar is shown (the mode is on and both ends are chosen).
    QString barText() const;
    QString notice() const { return notice_; }

    // The copies a range gives: fresh ids, no group fields, numbered from 0.
    static std::vector<ScriptStep> extractedSteps(const std::vector<ScriptStep>& steps, int lower, int upper);

Q_SIGNALS:
    void stepsChanged();
    void countsChanged();
    void rowsChanged();
    void presetsChanged();
    void extractionChanged();
    void dropTargetedChanged(bool targeted);
    void presetInputChanged();
    // The preset input sheet is wanted for this preset; answer with confirmPresetInput or
    // cancelPresetInput.
    void presetInputRequested(const kelvora::ScriptPreset& preset);
    void presetEditorRequested(const kelvora::ui::PresetEditorRequest& request);
    void undoChanged();

private:
    int count() const;
    static bool isPosition(int index, int size) { return index >= 0 && index < size; }
    static bool isRun(int startIndex, int runCount, int size);
    void write(std::vector<ScriptStep> steps);
    void removeWithUndo(std::vector<ScriptStep> before, std::vector<ScriptStep> after, QString text);
    void dropUndo();
    void setDraggingStepId(std::optional<Uuid> id);
    void setExtraction(bool mode, std::optional<int> first, std::optional<int> last, QString notice);
    PresetEditorRequest editorRequest(std::optional<std::vector<ScriptStep>> initialSteps);
    bool dropItems(const QStringList& items, int target, bool beforeGroup);
    bool dropRun(int startIndex, int count, int targetIndex, bool beforeGroup);
    void recompute();

    StepArrayBinding binding_;
    LocalPresetStore* store_;
    WorkExecutor& executor_;
    UiPoster poster_;
    RequestGenerations generations_;
    Connection storeConnection_;
    ScriptStep placeholder_;

    bool isDropTargeted_ = false;
    std::optional<Uuid> draggingStepId_;
    std::vector<ScriptPreset> allPresets_;
    std::optional<ScriptPreset> pendingPreset_;
    bool showPresetInputSheet_ = false;
    std::set<Uuid> expandedPresetGroups_;
    bool isExtractionMode_ = false;
    std::optional<int> extractionFirstIndex_;
    std::optional<int> extractionLastIndex_;
    QString notice_;

    std::vector<ScriptStep> lastSteps_;
    // The array before the last removal, and the one it left.
    std::optional<std::vector<ScriptStep>> undo_;
    std::vector<ScriptStep> afterRemoval_;
    QString undoText_;
    int stepCount_ = 0;
    int invalidCount_ = 0;
    int extractableCount_ = 0;
    std::vector<StepRowState> rows_;
    std::vector<GroupCardState> groups_;
};

} // namespace kelvora::ui
