#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace kelvora::ui {

class WorkExecutor;

// The sheet in which the operator writes a comment about the device screen: the picture taken
// for it (or a placeholder) and a text editor. It hands the trimmed text back and never closes
// itself: its creator closes it with dismiss(). In the editor Return breaks the line,
// Ctrl+Return presses "Add" and Escape cancels.
class CommentSheet final : public QDialog {
public:
    static constexpr int sheetWidth = 480;
    static constexpr int sheetHeight = 520;

    CommentSheet(WorkExecutor& executor, const std::optional<QString>& screenshotPath,
                 std::function<void(const QString&)> onConfirm, std::function<void()> onCancel,
                 QWidget* parent = nullptr);

    // The text without white space and line breaks at both ends.
    static QString trimmed(const QString& text);

    // Closes the sheet without answering.
    void dismiss();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void confirm();
    void updateAdd();

    std::function<void(const QString&)> onConfirm_;
    std::function<void()> onCancel_;
    QPlainTextEdit* editor_;
    QPushButton* add_;
    bool dismissing_ = false;
};

} // namespace kelvora::ui
