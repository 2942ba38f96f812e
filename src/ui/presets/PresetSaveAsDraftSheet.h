#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace kelvora::ui {

// Offers to keep an edit the team's policy refused as a new draft preset of the user's own,
// or to drop it. Holds no state of its own: the screen hands it the saving flag and the last
// error, and it never closes itself (it closes when the screen's rescue is cleared). While
// saving, its buttons, Escape, Return and the window's close do nothing.
class PresetSaveAsDraftSheet : public QDialog {
public:
    static constexpr int sheetWidth = 480;

    PresetSaveAsDraftSheet(const std::string& presetName, std::function<void()> onSaveAsDraft,
                           std::function<void()> onDismiss, QWidget* parent = nullptr);

    void setState(bool isSaving, const std::optional<std::string>& errorMessage);
    bool isSaving() const { return saving_; }

    QPushButton* saveButton() const { return save_; }
    QPushButton* dismissButton() const { return dismiss_; }
    QWidget* errorBox() const { return errorBox_; }
    QWidget* savingIndicator() const { return progress_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> onSaveAsDraft_;
    std::function<void()> onDismiss_;
    bool saving_ = false;
    QWidget* errorBox_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* progress_ = nullptr;
    QPushButton* dismiss_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace kelvora::ui
