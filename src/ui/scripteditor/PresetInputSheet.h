#pragma once

#include <functional>
#include <vector>

#include <QDialog>

#include "ui/scripteditor/PresetInputModel.h"

class QLineEdit;
class QPushButton;

namespace kelvora::ui {

class TestScriptEditorModel;

// Asks for the screen texts a preset's steps need before they are inserted: one card per
// editable step. "Insert" (Return, while every field is filled) hands over the filled-in
// copy, "Cancel" (Escape) nothing. A sheet of fixed size.
class PresetInputSheet : public QDialog {
    Q_OBJECT

public:
    PresetInputSheet(ScriptPreset preset, std::function<void(const ScriptPreset&)> onConfirm,
                     std::function<void()> onCancel, QWidget* parent = nullptr);

    const PresetInputModel& model() const { return model_; }
    QPushButton* insertButton() const { return insert_; }

    // Shows the sheet over `host` whenever the editor asks for preset input, and answers it.
    static void follow(TestScriptEditorModel& editor, QWidget* host);

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* card(int index);
    void refresh();

    PresetInputModel model_;
    std::function<void(const ScriptPreset&)> onConfirm_;
    std::function<void()> onCancel_;
    QPushButton* insert_ = nullptr;
    std::vector<QLineEdit*> fields_;
    bool answered_ = false;
};

} // namespace kelvora::ui
