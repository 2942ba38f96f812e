#pragma once

#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "domain/script/ScriptPreset.h"
#include "domain/script/ScriptStep.h"
#include "support/Uuid.h"
#include "ui/scripteditor/TestScriptEditorModel.h"

namespace kelvora {
class Clock;
}

namespace kelvora::ui {

// The preset editor's form: a name, a description and the steps the embedded script editor
// edits, checked and built into a preset on save. It stores nothing; the opener decides what
// a save means.
//
// Editing an existing preset builds a preset with the edited one's id, version 1, local
// scope, draft status, synced state and no creation time: none of the stored preset's other
// fields are kept, so an opener that updates a stored preset merges the built one into it
// (name, description, steps) before writing. UI thread only.
class PresetEditorViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString presetDescription READ presetDescription WRITE setPresetDescription NOTIFY presetDescriptionChanged)
    Q_PROPERTY(int stepCount READ stepCount NOTIFY scriptStepsChanged)
    Q_PROPERTY(bool showValidationAlert READ showValidationAlert NOTIFY validationAlertChanged)
    Q_PROPERTY(QString validationAlertTitle READ validationAlertTitle NOTIFY validationAlertChanged)
    Q_PROPERTY(QString validationAlertMessage READ validationAlertMessage NOTIFY validationAlertChanged)

public:
    // A new, empty preset without `preset`; else that preset to edit, its steps numbered from 0.
    PresetEditorViewModel(Clock& clock, const std::optional<ScriptPreset>& preset, QObject* parent = nullptr);
    // A new preset from these steps, taken as they are.
    PresetEditorViewModel(Clock& clock, std::vector<ScriptStep> steps, QObject* parent = nullptr);

    const QString& name() const { return name_; }
    void setName(const QString& name);
    const QString& presetDescription() const { return presetDescription_; }
    void setPresetDescription(const QString& description);
    const std::vector<ScriptStep>& scriptSteps() const { return scriptSteps_; }
    void setScriptSteps(std::vector<ScriptStep> steps);
    int stepCount() const { return static_cast<int>(scriptSteps_.size()); }
    // The embedded editor's two-way binding to the steps.
    StepArrayBinding stepsBinding();

    bool showValidationAlert() const { return showValidationAlert_; }
    const QString& validationAlertTitle() const { return validationAlertTitle_; }
    const QString& validationAlertMessage() const { return validationAlertMessage_; }
    // The alert's "OK": hides it, keeping its texts and the input.
    void dismissValidationAlert();

    const std::optional<Uuid>& existingPresetId() const { return existingPresetId_; }
    bool isEditing() const { return isEditing_; }

    // The preset to save, or none when the input has issues (the alert is then shown, listing
    // them). Times come from the clock.
    std::optional<ScriptPreset> buildPreset();

Q_SIGNALS:
    void nameChanged();
    void presetDescriptionChanged();
    void scriptStepsChanged();
    void validationAlertChanged();

private:
    void setAlert(bool shown, QString title, QString message);

    Clock& clock_;
    QString name_;
    QString presetDescription_;
    std::vector<ScriptStep> scriptSteps_;
    bool showValidationAlert_ = false;
    QString validationAlertTitle_;
    QString validationAlertMessage_;
    const std::optional<Uuid> existingPresetId_;
    const bool isEditing_;
};

} // namespace kelvora::ui
