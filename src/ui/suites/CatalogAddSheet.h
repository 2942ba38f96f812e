#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace kelvora::ui {

// The frame of the add-suite and add-plan sheets: title, the form the sheet fills, the error
// row, Cancel and Create. Create follows `canSubmit`; while submitting the form and Cancel are
// disabled and Escape does nothing; once saved, `onCompleted` runs and the sheet closes.
class CatalogAddSheet : public QDialog {
public:
    struct State {
        bool canSubmit = false;
        bool submitting = false;
        bool succeeded = false;
        std::optional<std::string> error;
    };

    CatalogAddSheet(const QString& title, const QString& createLabel, std::function<void()> onCompleted,
                    QWidget* parent = nullptr);

    QVBoxLayout* form() const { return form_; }
    QWidget* formArea() const { return formArea_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Shows the model's state; the first success calls `onCompleted`, then closes.
    void show(const State& state);
    // Create's action.
    std::function<void()> onCreate;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onCompleted_;
    bool submitting_ = false;
    bool completed_ = false;
    QWidget* formArea_;
    QVBoxLayout* form_;
    QWidget* errorRow_;
    QLabel* errorText_;
    QProgressBar* spinner_;
    QPushButton* cancel_;
    QPushButton* create_;
};

} // namespace kelvora::ui
