#pragma once

#include <array>
#include <memory>

#include <QDialog>

#include "ui/feedback/FeedbackSheetViewModel.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace kelvora::ui {

// The feedback form as a sheet, and the thank-you view after a successful send. It owns its
// model; a send in flight outlives it (see FeedbackSheetViewModel).
class FeedbackSheet : public QDialog {
public:
    static constexpr int minimumWidth = 480;
    static constexpr int idealWidth = 520;

    explicit FeedbackSheet(std::unique_ptr<FeedbackSheetViewModel> model, QWidget* parent = nullptr);
    ~FeedbackSheet() override;

    FeedbackSheetViewModel& model() { return *model_; }

private:
    QWidget* makeForm();
    QWidget* makeThanks();
    void refresh();

    std::unique_ptr<FeedbackSheetViewModel> model_;
    QStackedWidget* pages_;
    QComboBox* category_;
    QPlainTextEdit* message_;
    QLabel* counter_;
    std::array<QToolButton*, 5> stars_{};
    QPushButton* clearRating_;
    QLabel* error_;
    QPushButton* send_;
    QProgressBar* sending_;
    QWidget* thanks_;
};

} // namespace kelvora::ui
