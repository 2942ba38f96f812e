#pragma once

#include <functional>
#include <memory>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kelvora::ui {

class AddTestedApplicationViewModel;

// The registration sheet, 420×380: name, tag and description, the model's message, Cancel
// (Escape) and Register (Return, disabled while saving). After a successful save it calls
// `onCompleted` once, then closes. Closing during a save leaves the create running; its
// outcome then reaches nobody. Renders its model, which it owns.
class AddTestedApplicationView : public QDialog {
public:
    static constexpr QSize size{420, 380};

    AddTestedApplicationView(std::unique_ptr<AddTestedApplicationViewModel> model, std::function<void()> onCompleted,
                             QWidget* parent = nullptr);

    AddTestedApplicationViewModel& model() const { return *model_; }
    QSize sizeHint() const override { return size; }

private:
    void render();

    AddTestedApplicationViewModel* model_;
    std::function<void()> onCompleted_;
    QLineEdit* name_;
    QWidget* errorRow_;
    QLabel* error_;
    QPushButton* register_;
};

} // namespace kelvora::ui
