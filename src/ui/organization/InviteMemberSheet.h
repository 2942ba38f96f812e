#pragma once

#include <QDialog>

#include "support/Signal.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace kelvora::ui {

class OrganizationSettingsViewModel;

// The owner's sheet for sending one batch of invitations: the addresses typed or pasted into
// the model's input, its error line and progress. Holds no state of its own.
class InviteMemberSheet : public QDialog {
public:
    explicit InviteMemberSheet(OrganizationSettingsViewModel& model, QWidget* parent = nullptr);

    // Not sending, and the input holds at least one entry.
    bool canSubmit() const;

    // Cancel and Escape: the sheet closes and the error line goes; the input stays.
    void reject() override;

private:
    void render();
    void send();

    OrganizationSettingsViewModel& model_;
    QPlainTextEdit* editor_;
    QWidget* errorRow_;
    QLabel* errorText_;
    QWidget* progressRow_;
    QPushButton* cancel_;
    QPushButton* submit_;
};

} // namespace kelvora::ui
