/*
 * Holds the editing state around an array of script steps that belongs to someone else. A change
 * takes a fresh copy through binding_, alters it and passes it to write(), which renumbers it,
 * hands it back and calls recompute(). That derives rows, group cards and counts from the owner's
 * array and emits signals only for what differs. Drops end in the same move and insert methods,
 * while presets are loaded and saved on the executor. When the owner changes the array by itself,
 * it must call refresh() or stepsReplaced() for the derived values to follow.
 */
#include "ui/scripteditor/TestScriptEditorModel.h"

#include <algorithm>
#include <iterator>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "domain/script/BrickType.h"
#include "support/RawEnum.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

// A preset step asks for input when the sheet has a target text to fill in.
bool asksForInput(const PresetStep& step) {
    return hasParam(step.brickType, BrickParam::targetText) || step.brickType == BrickType::findButtonPair;
}

// Takes inclusive positions counted from 0 and shows them counted from 1: 2 and 5 give 4 steps,
// 3–6.
QString rangeText(int lower, int upper) {
    return localized("%lld steps selected (%lld–%lld)", {upper - lower + 1, lower + 1, upper + 1});
}

// Runs the store's add on the executor and answers on the application's thread, so the
// editor hears back even when the model that opened it is gone.
void savePreset(QPointer<TestScriptEditorModel> model, LocalPresetStore* store, WorkExecutor& executor,
                const ScriptPreset& preset, PresetSaveReply reply) {
    // `answer` may be called on the executor's thread or on the caller's. Both ways it only queues
    // a closure for the application object, so the model pointer is tested and the reply called on
    // that object's thread.
    const auto answer = [model, reply = std::move(reply)](PresetSaveOutcome outcome) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, reply, outcome = std::move(outcome)] {
                // The list is reloaded whatever the outcome, and before the reply, which runs even
                // if the model is gone.
                if (model) model->loadPresets();
                if (reply) reply(outcome);
            },
            Qt::QueuedConnection);
    };
    // Even without a store the answer goes through the queue, so the reply does not run while the
    // caller is still inside this call.
    if (!store) {
        answer(PresetSaveOutcome::failed("Presets cannot be saved here."));
        return;
    }
    // The preset is copied into the job because the caller's reference may be gone when it runs.
    // The store is held as a plain pointer and must outlive the job.
    executor.submit("savePreset", [store, preset, answer] { answer(store->addPreset(preset)); });
}

} // namespace

TestScriptEditorModel::TestScriptEditorModel(StepArrayBinding binding, LocalPresetStore* store,
                                             WorkExecutor& executor, QObject* parent)
    : QObject(parent), binding_(std::move(binding)), store_(store), executor_(executor), poster_(this),
      placeholder_(BrickType::wait, 0) {
    // Presets are not loaded here; the list fills on the first loadPresets() or when the store
    // reports a change.
    if (store_) storeConnection_ = poster_.relay(store_->presetsChanged, [this] { loadPresets(); });
    recompute();
}

TestScriptEditorModel::~TestScriptEditorModel() = default;

// --- Owner's array

std::vector<ScriptStep> TestScriptEditorModel::steps() const { return binding_.get(); }

int TestScriptEditorModel::count() const { return static_cast<int>(binding_.get().size()); }

// Tests that the positions from startIndex up to, but not including, startIndex + runCount lie in
// the array. With size 5, start 3 and count 2 pass, count 3 does not. Empty runs are refused, so
// callers may read the step at startIndex after this test.
bool TestScriptEditorModel::isRun(int startIndex, int runCount, int size) {
    return startIndex >= 0 && runCount >= 1 && startIndex + runCount <= size;
}

// The one way back to the owner's array in this class. The order matters: numbers are set before
// the owner gets the steps, and recompute() reads the array back, so the binding must show the new
// steps as soon as set() returns.
void TestScriptEditorModel::write(std::vector<ScriptStep> steps) {
    renumberInPlace(steps);
    binding_.set(std::move(steps));
    recompute();
}

// For an array exchanged as a whole: the drop mark and the extraction range refer to the old steps
// and are cleared. Either call may already recompute; the last line covers the case in which both
// found nothing to clear.
void TestScriptEditorModel::stepsReplaced() {
    setDraggingStepId(std::nullopt);
    setExtraction(false, std::nullopt, std::nullopt, {});
    recompute();
}

// Unlike stepsReplaced(), this keeps the drop mark and the extraction range.
void TestScriptEditorModel::refresh() { recompute(); }

std::vector<ScriptElement> TestScriptEditorModel::scriptElements() const { return buildScriptElements(binding_.get()); }

// Read from the array as of the last recompute: every card reads its step after each change,
// and a copy of the owner's whole array per card would make a change cost the square of the
// script's length.
ScriptStep TestScriptEditorModel::stepBinding(int index) const {
    // A position past the end gets a wait step, so a card that asks after its step has gone still
    // has something to read.
    if (!isPosition(index, static_cast<int>(lastSteps_.size()))) return placeholder_;
    return lastSteps_[static_cast<std::size_t>(index)];
}

void TestScriptEditorModel::setStep(int index, ScriptStep step) {
    auto steps = binding_.get();
    // A write from a card whose position no longer exists is dropped without a signal.
    if (!isPosition(index, static_cast<int>(steps.size()))) return;
    steps[static_cast<std::size_t>(index)] = std::move(step);
    write(std::move(steps));
}

// --- Presets

void TestScriptEditorModel::loadPresets() {
    backgroundCall(
        executor_, poster_, generations_, "presets",
        [store = store_] { return store ? store->loadUserPresets() : std::vector<ScriptPreset>{}; },
        [this](std::vector<ScriptPreset> users) {
            std::vector<ScriptPreset> all = ScriptPreset::builtInPresets();
            all.insert(all.end(), std::make_move_iterator(users.begin()), std::make_move_iterator(users.end()));
            // Both the store's signal and a finished save trigger a reload, so an unchanged list
            // is common and is not announced.
            if (all == allPresets_) return;
            allPresets_ = std::move(all);
            Q_EMIT presetsChanged();
        });
}

std::vector<ScriptPreset> TestScriptEditorModel::customPresets() const {
    std::vector<ScriptPreset> custom;
    std::copy_if(allPresets_.begin(), allPresets_.end(), std::back_inserter(custom),
                 [](const ScriptPreset& p) { return !p.isBuiltIn; });
    return custom;
}

// A preset that has nothing to fill in is inserted at once. Otherwise it is only parked in
// pendingPreset_, and the script stays as it is until confirmPresetInput() or cancelPresetInput().
// The state is set before the signals, so a listener that reads it back finds the new values.
void TestScriptEditorModel::applyPreset(const ScriptPreset& preset) {
    if (std::none_of(preset.steps.begin(), preset.steps.end(), asksForInput)) {
        insertPreset(preset);
        return;
    }
    pendingPreset_ = preset;
    showPresetInputSheet_ = true;
    Q_EMIT presetInputChanged();
    Q_EMIT presetInputRequested(preset);
}

void TestScriptEditorModel::insertPreset(const ScriptPreset& preset) {
    auto steps = binding_.get();
    // The position of the first added step is the current length, as presets are appended at the
    // end.
    auto added = preset.scriptSteps(static_cast<std::int64_t>(steps.size()));
    if (added.empty()) return;
    // Each insertion gets its own group id, so the same preset inserted twice gives two separate
    // groups.
    const Uuid groupId = Uuid::generate();
    for (std::size_t k = 0; k < added.size(); ++k) {
        added[k].presetGroupId = groupId;
        // Only the first step carries the name, and deleteGroup() reads it from there. With 4
        // steps present, a preset of 3 fills positions 4 to 6 and only position 4 has a name.
        if (k == 0) added[k].presetGroupName = preset.name;
        else added[k].presetGroupName.reset();
    }
    steps.insert(steps.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    write(std::move(steps));
}

// Inserts the filled-in preset it is given, not the parked one, then uses the cancel path to close
// the sheet and forget the parked preset.
void TestScriptEditorModel::confirmPresetInput(const ScriptPreset& filledIn) {
    insertPreset(filledIn);
    cancelPresetInput();
}

void TestScriptEditorModel::cancelPresetInput() {
    // A second cancel, or one with no sheet open, emits nothing.
    if (!showPresetInputSheet_ && !pendingPreset_) return;
    showPresetInputSheet_ = false;
    pendingPreset_.reset();
    Q_EMIT presetInputChanged();
}

PresetEditorRequest TestScriptEditorModel::editorRequest(std::optional<std::vector<ScriptStep>> initialSteps) {
    PresetEditorRequest request;
    request.initialSteps = std::move(initialSteps);
    // The editor may outlive this model, so the closure holds a guarded pointer to it and takes
    // the store and executor directly. Those two must live as long as the request can be used.
    request.save = [model = QPointer<TestScriptEditorModel>(this), store = store_,
                    executor = &executor_](const ScriptPreset& preset, PresetSaveReply reply) {
        savePreset(model, store, *executor, preset, std::move(reply));
    };
    return request;
}

void TestScriptEditorModel::openNewPresetEditor() { Q_EMIT presetEditorRequested(editorRequest(std::nullopt)); }

void TestScriptEditorModel::presetSaved(const ScriptPreset& preset, PresetSaveReply reply) {
    savePreset(this, store_, executor_, preset, std::move(reply));
}

// --- Step and group operations

void TestScriptEditorModel::deleteStep(int index) {
    auto steps = binding_.get();
    if (!isPosition(index, static_cast<int>(steps.size()))) return;
    // A preflight step cannot be deleted on its own; the call returns without changing the script.
    if (steps[static_cast<std::size_t>(index)].brickType == BrickType::preflight) return;
    auto before = steps;
    steps.erase(steps.begin() + index);
    removeWithUndo(std::move(before), std::move(steps), localized("Step %lld removed", {index + 1}));
}

// write() comes first because its recompute() drops an undo left from an earlier removal; set
// before it, the new undo would be dropped as well. afterRemoval_ is then read back from the
// owner, so it holds the renumbered steps that later comparisons will see. Removing A from A, B, C
// and then B leaves only B, C to restore.
void TestScriptEditorModel::removeWithUndo(std::vector<ScriptStep> before, std::vector<ScriptStep> after,
                                           QString text) {
    write(std::move(after));
    undo_ = std::move(before);
    afterRemoval_ = binding_.get();
    undoText_ = std::move(text);
    Q_EMIT undoChanged();
}

void TestScriptEditorModel::dropUndo() {
    if (!undo_) return;
    undo_.reset();
    afterRemoval_.clear();
    undoText_.clear();
    Q_EMIT undoChanged();
}

// Puts back the whole earlier array, not just the removed steps. That loses nothing, because
// recompute() ends the undo as soon as the script changes in another way. The steps are moved out
// first, since dropUndo() clears them.
void TestScriptEditorModel::undoRemoval() {
    if (!undo_) return;
    auto before = std::move(*undo_);
    dropUndo();
    write(std::move(before));
}

void TestScriptEditorModel::duplicateStep(int index) {
    auto steps = binding_.get();
    if (!isPosition(index, static_cast<int>(steps.size()))) return;
    ScriptStep copy = steps[static_cast<std::size_t>(index)];
    // Drops and hover marks find steps by id, so the copy needs its own. It keeps the group id, so
    // a copy of a grouped step stays in that group.
    copy.id = Uuid::generate();
    steps.insert(steps.begin() + index + 1, std::move(copy));
    write(std::move(steps));
}

// `isExpanded` is the state before the click, so true collapses the group. A group whose id is not
// in the set is collapsed.
void TestScriptEditorModel::toggleGroupExpansion(const Uuid& groupId, bool isExpanded) {
    if (isExpanded) expandedPresetGroups_.erase(groupId);
    else expandedPresetGroups_.insert(groupId);
    recompute();
}

void TestScriptEditorModel::unpackGroup(int startIndex, int count) {
    auto steps = binding_.get();
    if (!isRun(startIndex, count, static_cast<int>(steps.size()))) return;
    for (int k = startIndex; k < startIndex + count; ++k) {
        // With the group id gone the steps become ordinary rows that can be edited and moved one
        // by one; their ids and order stay.
        steps[static_cast<std::size_t>(k)].presetGroupId.reset();
        steps[static_cast<std::size_t>(k)].presetGroupName.reset();
    }
    write(std::move(steps));
}

void TestScriptEditorModel::duplicateGroup(int startIndex, int count) {
    auto steps = binding_.get();
    if (!isRun(startIndex, count, static_cast<int>(steps.size()))) return;
    // The copy lies directly behind the original. Under the same group id, dropItems() would take
    // both for one run and move them together.
    const Uuid groupId = Uuid::generate();
    std::vector<ScriptStep> copies(steps.begin() + startIndex, steps.begin() + startIndex + count);
    for (std::size_t k = 0; k < copies.size(); ++k) {
        copies[k].id = Uuid::generate();
        copies[k].presetGroupId = groupId;
        // The first copy keeps the group's name, as in insertPreset(). A group at position 2 with
        // 3 steps gets its copy at positions 5 to 7.
        if (k > 0) copies[k].presetGroupName.reset();
    }
    steps.insert(steps.begin() + startIndex + count, copies.begin(), copies.end());
    write(std::move(steps));
}

void TestScriptEditorModel::deleteGroup(int startIndex, int count) {
    auto steps = binding_.get();
    if (!isRun(startIndex, count, static_cast<int>(steps.size()))) return;
    auto before = steps;
    // The name sits on the first step of the run and must be read before the erase.
    const std::string name = steps[static_cast<std::size_t>(startIndex)].presetGroupName.value_or(std::string());
    steps.erase(steps.begin() + startIndex, steps.begin() + startIndex + count);
    removeWithUndo(std::move(before), std::move(steps),
                   name.empty() ? localized("Preset removed") : localized("“%@” removed", {RunTextArg(name)}));
}

void TestScriptEditorModel::removeAllSteps() {
    auto before = binding_.get();
    // An empty script is still written, but there is nothing to restore and so no undo is offered.
    if (before.empty()) return write({});
    removeWithUndo(std::move(before), {}, localized("All steps removed"));
}

void TestScriptEditorModel::renumberSteps() { write(binding_.get()); }

// --- Drag and drop

QString TestScriptEditorModel::dragPayload(int index) const {
    // The payload is the step's id as text, which dropItems() parses again. An empty string means
    // that this row cannot be dragged.
    const auto steps = binding_.get();
    if (!isPosition(index, static_cast<int>(steps.size()))) return {};
    const ScriptStep& step = steps[static_cast<std::size_t>(index)];
    if (step.brickType == BrickType::preflight) return {};
    return QString::fromStdString(step.id.toString());
}

// Only the first item that names a brick is added, at the end of the script; unknown items before
// it are skipped.
bool TestScriptEditorModel::handlePaletteDrop(const QStringList& items) {
    for (const QString& item : items) {
        const auto brick = fromRaw<BrickType>(item.toStdString());
        if (!brick) continue;
        appendStep(ScriptStep(*brick, count()));
        return true;
    }
    return false;
}

void TestScriptEditorModel::setDropTargeted(bool targeted) {
    if (isDropTargeted_ == targeted) return;
    isDropTargeted_ = targeted;
    Q_EMIT dropTargetedChanged(targeted);
}

bool TestScriptEditorModel::handleRowDrop(const QStringList& items, int targetIndex) {
    if (!isPosition(targetIndex, count())) return false;
    return dropItems(items, targetIndex, false);
}

bool TestScriptEditorModel::handleGroupCardDrop(const QStringList& items, int startIndex) {
    const auto steps = binding_.get();
    if (!isPosition(startIndex, static_cast<int>(steps.size()))) return false;
    const auto& group = steps[static_cast<std::size_t>(startIndex)].presetGroupId;
    // A card drop lands before the whole group, so the position must be the group's first step.
    // With groups none, G, G, position 1 is accepted and position 2 is refused because position 1
    // has the same group.
    const bool startsGroup =
        group && (startIndex == 0 || steps[static_cast<std::size_t>(startIndex - 1)].presetGroupId != group);
    if (!startsGroup) return false;
    return dropItems(items, startIndex, true);
}

// The first item that is a known group, a known step or a brick decides the drop.
bool TestScriptEditorModel::dropItems(const QStringList& items, int target, bool beforeGroup) {
    const auto steps = binding_.get();
    // Indexed without a test; both callers have checked the position.
    const bool targetGrouped = steps[static_cast<std::size_t>(target)].presetGroupId.has_value();
    for (const QString& item : items) {
        const std::string text = item.toStdString();
        // An id is looked up among the groups first and then among the steps. One that matches
        // neither passes the decision on to the next item.
        if (const auto uuid = Uuid::parse(text)) {
            const auto inGroup = [&](const ScriptStep& s) { return s.presetGroupId == *uuid; };
            const auto groupStart = std::find_if(steps.begin(), steps.end(), inGroup);
            if (groupStart != steps.end()) {
                // The run ends at the first step outside the group, so it is contiguous even if
                // the same group id turns up again further down.
                const auto groupEnd = std::find_if_not(groupStart, steps.end(), inGroup);
                return dropRun(static_cast<int>(groupStart - steps.begin()),
                               static_cast<int>(groupEnd - groupStart), target, beforeGroup);
            }
            const auto step = std::find_if(steps.begin(), steps.end(), [&](const ScriptStep& s) { return s.id == *uuid; });
            if (step == steps.end()) continue;
            if (step->presetGroupId) return false; // a step of a group never moves alone
            // A single step dropped on a row inside a group would split the group; before its
            // first step it is allowed.
            if (targetGrouped && !beforeGroup) return false;
            moveStep(static_cast<int>(step - steps.begin()), target);
            setDraggingStepId(std::nullopt);
            return true;
        }
        if (const auto brick = fromRaw<BrickType>(text)) {
            if (targetGrouped && !beforeGroup) return false;
            return insertStep(ScriptStep(*brick, target), target);
        }
    }
    return false;
}

// draggingStepId_ holds the step under the pointer, not the one being dragged, and recompute()
// draws the drop line there. Leaving clears it only if it still names this row: when row B reports
// entering before row A reports leaving, the late message from A must not erase B's mark.
void TestScriptEditorModel::setRowTargeted(bool targeted, int index) {
    const auto steps = binding_.get();
    if (!isPosition(index, static_cast<int>(steps.size()))) return;
    const Uuid& id = steps[static_cast<std::size_t>(index)].id;
    if (targeted) setDraggingStepId(id);
    else if (draggingStepId_ == id) setDraggingStepId(std::nullopt);
}

void TestScriptEditorModel::setGroupTargeted(bool targeted, const std::vector<IndexedStep>& groupSteps) {
    if (groupSteps.empty()) return;
    // The group's first step stands for the card, matching the firstStepId that recompute()
    // compares.
    const Uuid& id = groupSteps.front().step.id;
    if (targeted) setDraggingStepId(id);
    else if (draggingStepId_ == id) setDraggingStepId(std::nullopt);
}

void TestScriptEditorModel::setDraggingStepId(std::optional<Uuid> id) {
    // Hover messages repeat, and this test saves a full recompute() for each repetition.
    if (draggingStepId_ == id) return;
    draggingStepId_ = id;
    recompute();
}

bool TestScriptEditorModel::dropGroup(int startIndex, int count, int targetIndex) {
    return dropRun(startIndex, count, targetIndex, false);
}

bool TestScriptEditorModel::dropRun(int startIndex, int count, int targetIndex, bool beforeGroup) {
    const auto steps = binding_.get();
    const int n = static_cast<int>(steps.size());
    if (!isRun(startIndex, count, n) || !isPosition(targetIndex, n)) return false;
    // A run cannot land on itself: for start 2 and count 3, targets 2 to 4 are refused.
    if (startIndex <= targetIndex && targetIndex < startIndex + count) return false;
    const auto& targetGroup = steps[static_cast<std::size_t>(targetIndex)].presetGroupId;
    // Landing inside another group would split it. The run's own group passes, and so does a drop
    // known to go before the whole target group.
    if (!beforeGroup && targetGroup && targetGroup != steps[static_cast<std::size_t>(startIndex)].presetGroupId)
        return false;
    moveSteps(startIndex, count, targetIndex);
    setDraggingStepId(std::nullopt);
    return true;
}

bool TestScriptEditorModel::moveStep(int from, int to) { return moveSteps(from, 1, to); }

bool TestScriptEditorModel::moveSteps(int startIndex, int count, int to) {
    auto steps = binding_.get();
    const int n = static_cast<int>(steps.size());
    if (!isRun(startIndex, count, n) || !isPosition(to, n)) return false;
    // Only positions strictly inside the block are refused. `to` equal to startIndex passes, and
    // the array is then written again.
    if (startIndex < to && to < startIndex + count) return false;
    moveBlockInPlace(steps, startIndex, count, to);
    write(std::move(steps));
    return true;
}

bool TestScriptEditorModel::insertStep(ScriptStep step, int index) {
    auto steps = binding_.get();
    // An index equal to the size is allowed here, unlike in the position tests elsewhere, and
    // appends the step.
    if (index < 0 || index > static_cast<int>(steps.size())) return false;
    steps.insert(steps.begin() + index, std::move(step));
    write(std::move(steps));
    return true;
}

void TestScriptEditorModel::appendStep(ScriptStep step) {
    auto steps = binding_.get();
    steps.push_back(std::move(step));
    write(std::move(steps));
}

// --- Extraction

void TestScriptEditorModel::setExtraction(bool mode, std::optional<int> first, std::optional<int> last,
                                          QString notice) {
    // Mode, both ends and the notice change together here, so one signal covers them and a call
    // without effect stays silent. extractionChanged is emitted before recompute(), so a listener
    // called directly still sees the rows from before; rowsChanged follows if they differ.
    if (mode == isExtractionMode_ && first == extractionFirstIndex_ && last == extractionLastIndex_ &&
        notice == notice_)
        return;
    isExtractionMode_ = mode;
    extractionFirstIndex_ = first;
    extractionLastIndex_ = last;
    notice_ = std::move(notice);
    Q_EMIT extractionChanged();
    recompute();
}

void TestScriptEditorModel::enterExtractionMode() { setExtraction(true, std::nullopt, std::nullopt, {}); }

void TestScriptEditorModel::exitExtractionMode() { setExtraction(false, std::nullopt, std::nullopt, {}); }

// Taps cycle through three states. The first sets one end, the second sets the other or clears the
// first if it hits the same step, and a third starts a new range. Taps on 5, 2 and 3 give first 5,
// then the range 2 to 5, then first 3 alone. Preflight steps are not accepted as an end.
void TestScriptEditorModel::selectExtractionIndex(int index) {
    const auto steps = binding_.get();
    if (!isPosition(index, static_cast<int>(steps.size()))) return;
    if (steps[static_cast<std::size_t>(index)].brickType == BrickType::preflight) return;
    if (!extractionFirstIndex_) setExtraction(isExtractionMode_, index, std::nullopt, notice_);
    else if (!extractionLastIndex_) {
        if (index == *extractionFirstIndex_) setExtraction(isExtractionMode_, std::nullopt, std::nullopt, notice_);
        else setExtraction(isExtractionMode_, extractionFirstIndex_, index, notice_);
    } else {
        setExtraction(isExtractionMode_, index, std::nullopt, notice_);
    }
}

std::optional<std::pair<int, int>> TestScriptEditorModel::extractionRange() const {
    if (!extractionFirstIndex_ || !extractionLastIndex_) return std::nullopt;
    // The ends are kept in the order they were tapped and sorted only here.
    return std::pair(std::min(*extractionFirstIndex_, *extractionLastIndex_),
                     std::max(*extractionFirstIndex_, *extractionLastIndex_));
}

std::vector<ScriptStep> TestScriptEditorModel::extractedSteps(const std::vector<ScriptStep>& steps, int lower,
                                                              int upper) {
    // `upper` is inclusive, hence the + 1: 2 and 4 give three steps. The caller must have checked
    // the range.
    std::vector<ScriptStep> copies(steps.begin() + lower, steps.begin() + upper + 1);
    for (ScriptStep& copy : copies) {
        // The copies become independent of the script: new ids, no group, and numbering of their
        // own.
        copy.id = Uuid::generate();
        copy.presetGroupId.reset();
        copy.presetGroupName.reset();
    }
    renumberInPlace(copies);
    return copies;
}

bool TestScriptEditorModel::extractToPreset(int lower, int upper) {
    const auto steps = binding_.get();
    if (lower < 0 || lower > upper || upper >= static_cast<int>(steps.size())) return false;
    PresetEditorRequest request = editorRequest(extractedSteps(steps, lower, upper));
    // The mode is left only once the editor shows the copies; an editor already open keeps
    // its own steps, so the range stays for a later try.
    request.answer = [model = QPointer<TestScriptEditorModel>(this)](bool opened) {
        if (!model) return;
        if (opened) model->exitExtractionMode();
        else
            model->setExtraction(model->isExtractionMode_, model->extractionFirstIndex_, model->extractionLastIndex_,
                                 localized("Finish the open preset editor first."));
    };
    // Returning true means that the range was valid and the request was sent, not that the editor
    // opened; that comes through `answer`.
    Q_EMIT presetEditorRequested(request);
    return true;
}

QString TestScriptEditorModel::bannerText() const {
    if (!isExtractionMode_) return {};
    if (!extractionFirstIndex_) return localized("Tap the first step of the range");
    if (!extractionLastIndex_) return localized("Now tap the last step of the range");
    // Both ends were tested above, so the range has a value here.
    const auto [lower, upper] = *extractionRange();
    return rangeText(lower, upper);
}

QString TestScriptEditorModel::barText() const {
    const auto range = extractionRange();
    // Stays empty until both ends are chosen, whereas the banner shows a prompt for each missing
    // one.
    if (!isExtractionMode_ || !range) return {};
    return rangeText(range->first, range->second);
}

// --- Derived values

void TestScriptEditorModel::recompute() {
    // Works on one copy of the owner's array for the whole pass. The new values are built in
    // locals and compared with the stored ones before they replace them.
    auto steps = binding_.get();
    const int n = static_cast<int>(steps.size());

    std::vector<bool> valid(steps.size());
    int invalid = 0;
    int extractable = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Validated once per step and kept, because the group cards below need the same result for
        // allValid.
        valid[i] = steps[i].validationErrors().empty();
        if (!valid[i]) ++invalid;
        if (steps[i].brickType != BrickType::preflight) ++extractable;
    }

    const auto spans = ModeSpan::spans(steps);
    const auto lanes = ModeSpan::laneCount(spans);
    const auto range = extractionRange();
    std::vector<StepRowState> rows;
    rows.reserve(steps.size());
    for (int i = 0; i < n; ++i) {
        const ScriptStep& step = steps[static_cast<std::size_t>(i)];
        StepRowState row;
        row.index = i;
        row.stepId = step.id;
        row.stepNumber = i + 1;
        const bool preflight = step.brickType == BrickType::preflight;
        if (isExtractionMode_) {
            row.kind = StepRowState::Kind::extraction;
            row.isPreflight = preflight;
            row.reactsToPointer = false;
            // With only one end chosen there is no range, so that row is marked as first but not
            // as in range.
            row.inRange = range && range->first <= i && i <= range->second;
            row.isFirst = extractionFirstIndex_ == i;
            row.isLast = extractionLastIndex_ == i;
        } else if (step.presetGroupId) {
            // Outside extraction mode the steps of a group are read-only rows without lane cells.
            // In extraction mode the branch above comes first, so grouped steps can be picked like
            // the others.
            row.kind = StepRowState::Kind::nested;
            row.isReadOnly = true;
        } else {
            row.isPreflight = preflight;
            row.actionsEnabled = true;
            row.showsDropLine = draggingStepId_ == step.id;
        }
        if (row.kind != StepRowState::Kind::nested && lanes > 0) row.laneCells = ModeSpan::laneCells(i, spans, lanes);
        rows.push_back(std::move(row));
    }

    std::vector<GroupCardState> groups;
    for (const ScriptElement& element : buildScriptElements(steps)) {
        if (element.kind != ScriptElement::Kind::presetGroup) continue;
        GroupCardState card;
        card.id = element.groupId;
        card.name = element.name;
        card.startIndex = element.startIndex();
        card.count = static_cast<int>(element.steps.size());
        card.expanded = expandedPresetGroups_.contains(element.groupId);
        card.allValid = std::all_of(element.steps.begin(), element.steps.end(),
                                    [&](const IndexedStep& s) { return valid[static_cast<std::size_t>(s.index)]; });
        card.badgeNumber = card.startIndex + 1;
        if (!element.steps.empty()) card.firstStepId = element.steps.front().step.id;
        // Two empty optionals compare equal, so without the test of firstStepId a card with no
        // steps would show a drop line while nothing is hovered.
        card.showsDropLine = !isExtractionMode_ && card.firstStepId && draggingStepId_ == card.firstStepId;
        groups.push_back(std::move(card));
    }

    // Hovering or expanding a group also ends up here with the same steps. Testing for a
    // difference first keeps those calls from ending a pending undo.
    const bool stepsDiffer = steps != lastSteps_;
    // Any other change of the script ends what an undo could restore.
    if (undo_ && stepsDiffer && steps != afterRemoval_) dropUndo();
    const bool countsDiffer = n != stepCount_ || invalid != invalidCount_ || extractable != extractableCount_;
    const bool rowsDiffer = rows != rows_ || groups != groups_;
    // All values are stored before the three signals below go out, so a listener that reads rows,
    // counts or steps gets one consistent state, and one that edits the script starts a new pass
    // from it.
    lastSteps_ = std::move(steps);
    stepCount_ = n;
    invalidCount_ = invalid;
    extractableCount_ = extractable;
    rows_ = std::move(rows);
    groups_ = std::move(groups);
    if (stepsDiffer) Q_EMIT stepsChanged();
    if (countsDiffer) Q_EMIT countsChanged();
    if (rowsDiffer) Q_EMIT rowsChanged();
}

} // namespace kelvora::ui
