#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include "support/Signal.h"
#include "ui/login/SignOutViewModel.h"

class QLabel;
class QPushButton;

namespace kelvora::ui {

// The steps of a running sign-out; only the run's end closes it (a failure offers Close).
class SignOutProgressView : public QDialog {
public:
    explicit SignOutProgressView(SignOutViewModel& model, QWidget* parent = nullptr);
    ~SignOutProgressView() override;
    void render();
    // The run ended well: the sheet goes.
    void finish();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    SignOutViewModel& model_;
    Connection connection_;
    std::vector<QLabel*> marks_;
    std::vector<QLabel*> titles_;
    QWidget* doneRow_ = nullptr;
    QLabel* failure_ = nullptr;
    QPushButton* close_ = nullptr;
    bool closable_ = false;
};

// Attaches a model's confirmation alert and progress sheet to a screen.
class SignOutFlow {
public:
    SignOutFlow(std::unique_ptr<SignOutViewModel> model, QWidget* host);
    ~SignOutFlow();
    SignOutViewModel& model() { return *model_; }
    QMessageBox* confirmation() const { return alert_; }
    SignOutProgressView* progress() const { return sheet_; }

private:
    void render();

    std::unique_ptr<SignOutViewModel> model_;
    QWidget* host_;
    Connection connection_;
    QPointer<QMessageBox> alert_;
    QPointer<SignOutProgressView> sheet_;
};

} // namespace kelvora::ui
