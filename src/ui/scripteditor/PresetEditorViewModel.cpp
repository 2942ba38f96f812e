/*
 * Holds the editable state of one preset and turns it into a ScriptPreset on request. Edits come
 * in through the setters, or through the steps binding that ends in setScriptSteps, and each real
 * change emits its signal. buildPreset checks the whole state first: it either fills the
 * validation alert and returns nothing, or returns a new preset value. It does not store the
 * preset itself, so that is left to the caller.
 */
#include "ui/scripteditor/PresetEditorViewModel.h"

#include <algorithm>
#include <string>
#include <utility>

#include <QStringList>

#include "domain/script/BrickType.h"
#include "domain/script/PresetStep.h"
#include "support/Clock.h"
#include "support/Text.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

std::string trimmedText(const QString& text) { return text::trimWhitespaceAndNewlines(text.toStdString()); }

// "• Step #<position> <brick>: <messages sorted, comma separated>", or nothing for a valid step.
std::optional<QString> stepIssue(const ScriptStep& step, std::size_t position) {
    const auto errors = step.validationErrors();
    if (errors.empty()) return std::nullopt;
    std::vector<std::string> messages;
    for (const auto& [parameter, message] : errors) messages.push_back(message);
    // Sorting makes the line independent of the order in which the errors are iterated.
    std::sort(messages.begin(), messages.end());
    std::string joined;
    for (const auto& message : messages) joined += (joined.empty() ? "" : ", ") + message;
    // Brick name and messages go into one arg call, so a "%1" inside either is not taken for a
    // placeholder.
    return QStringLiteral("\u2022 Step #%1 %2: %3")
        .arg(position)
        .arg(QString::fromStdString(displayName(step.brickType)), QString::fromStdString(joined));
}

} // namespace

PresetEditorViewModel::PresetEditorViewModel(Clock& clock, const std::optional<ScriptPreset>& preset, QObject* parent)
    : QObject(parent), clock_(clock), existingPresetId_(preset ? std::optional<Uuid>(preset->id) : std::nullopt),
      isEditing_(preset.has_value()) {
    // With no preset the fields stay as they are, and isEditing_ is false.
    if (!preset) return;
    name_ = QString::fromStdString(preset->name);
    presetDescription_ = QString::fromStdString(preset->presetDescription);
    scriptSteps_ = preset->scriptSteps(0);
}

PresetEditorViewModel::PresetEditorViewModel(Clock& clock, std::vector<ScriptStep> steps, QObject* parent)
    : QObject(parent), clock_(clock), scriptSteps_(std::move(steps)), isEditing_(false) {}

void PresetEditorViewModel::setName(const QString& name) {
    // Setting an equal value emits nothing, which keeps a view that writes back what it was just
    // told from looping.
    if (name == name_) return;
    name_ = name;
    Q_EMIT nameChanged();
}

void PresetEditorViewModel::setPresetDescription(const QString& description) {
    if (description == presetDescription_) return;
    presetDescription_ = description;
    Q_EMIT presetDescriptionChanged();
}

void PresetEditorViewModel::setScriptSteps(std::vector<ScriptStep> steps) {
    if (steps == scriptSteps_) return;
    scriptSteps_ = std::move(steps);
    Q_EMIT scriptStepsChanged();
}

StepArrayBinding PresetEditorViewModel::stepsBinding() {
    // Both lambdas capture this, so the binding must not be used after the view model is gone. The
    // getter hands out a copy; changes count only once they are passed to the setter.
    return {[this] { return scriptSteps_; }, [this](std::vector<ScriptStep> steps) { setScriptSteps(std::move(steps)); }};
}

void PresetEditorViewModel::dismissValidationAlert() {
    // Title and message are passed by value and stay unchanged, so only the flag flips; dismissing
    // a hidden alert emits nothing.
    setAlert(false, validationAlertTitle_, validationAlertMessage_);
}

void PresetEditorViewModel::setAlert(bool shown, QString title, QString message) {
    if (shown == showValidationAlert_ && title == validationAlertTitle_ && message == validationAlertMessage_) return;
    showValidationAlert_ = shown;
    validationAlertTitle_ = std::move(title);
    validationAlertMessage_ = std::move(message);
    Q_EMIT validationAlertChanged();
}

std::optional<ScriptPreset> PresetEditorViewModel::buildPreset() {
    // All problems are gathered before refusing, so the user sees them in one alert.
    QStringList issues;
    const std::string name = trimmedText(name_);
    // The name is tested after trimming, so one made of spaces counts as empty.
    if (name.empty()) issues << localized("\u2022 Preset name is empty.");
    if (scriptSteps_.empty()) issues << localized("\u2022 Preset has no steps \u2014 add at least one brick.");
    for (const ScriptStep& step : scriptSteps_) {
        // The step is located by id and numbered from 1: with distinct ids, the third step is
        // reported as #3.
        const auto first = std::find_if(scriptSteps_.begin(), scriptSteps_.end(),
                                        [&step](const ScriptStep& s) { return s.id == step.id; });
        if (auto line = stepIssue(step, static_cast<std::size_t>(first - scriptSteps_.begin()) + 1)) issues << *line;
    }
    if (!issues.isEmpty()) {
        const QString word = issues.size() == 1 ? localized("Issue") : localized("Issues");
        // Two problems give the title "Cannot Save — 2 Issues" in English, with one problem per
        // line in the message.
        setAlert(true, QStringLiteral("%1 \u2014 %2 %3").arg(localized("Cannot Save")).arg(issues.size()).arg(word),
                 issues.join(QLatin1Char('\n')));
        return std::nullopt;
    }

    // One clock reading serves both timestamps, so a new preset has equal createdAt and updatedAt.
    const TimePoint now = clock_.now();
    ScriptPreset preset;
    // An edited preset keeps its id, while a new one gets a fresh id on every successful call, so
    // building twice yields two different presets.
    preset.id = existingPresetId_.value_or(Uuid::generate());
    preset.name = name;
    preset.presetDescription = trimmedText(presetDescription_);
    for (const ScriptStep& step : scriptSteps_) preset.steps.emplace_back(step);
    preset.isBuiltIn = false;
    if (!isEditing_) preset.createdAt = now;
    preset.updatedAt = now;
    preset.sharingScope = SharingScope::local;
    preset.status = TestEntityStatus::draft;
    preset.version = 1;
    preset.isArchived = false;
    preset.syncState = EntitySyncState::synced;
    return preset;
}

} // namespace kelvora::ui
