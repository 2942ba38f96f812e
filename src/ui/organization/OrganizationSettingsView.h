#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "support/Uuid.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace kelvora::ui {

class InviteMemberSheet;
class OrganizationSettingsViewModel;

// The organization settings page: the team's information and preset policy, its members and
// the invitations it sent, the invitations waiting for the user and the owner's danger zone,
// over a model its host keeps. Owner-only parts are hidden for everybody else.
class OrganizationSettingsView : public QWidget {
public:
    struct Options {
        // The Open button of an incoming invitation; none disables it.
        std::function<void(const Uuid& invitationId, const std::optional<std::string>& email)> onOpenInvitation = {};
        std::string membersAnchor = "org.settings.members.anchor";
        // Whether each showing runs the load sequence and the periodic refresh.
        bool loadsOnAppear = true;
    };

    OrganizationSettingsView(OrganizationSettingsViewModel& model, Options options, QWidget* parent = nullptr);
    ~OrganizationSettingsView() override;

    OrganizationSettingsViewModel& model() const { return model_; }
    QWidget* membersSection() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Banner;
    struct Widgets;

    void build();
    QWidget* buildInfoSection();
    QWidget* buildPresetsSection();
    QWidget* buildMembersSection();
    QWidget* buildIncomingSection();
    QWidget* buildDangerZone();
    void render();
    void renderInfo();
    void renderPolicy();
    void renderMembers();
    void renderIncoming();
    void renderDialogs();
    void scrollToMembers();

    OrganizationSettingsViewModel& model_;
    Options options_;
    std::unique_ptr<Widgets> w_;
    bool highlighted_ = false;
    std::string membersKey_;
    std::string pendingKey_;
    std::string incomingKey_;
    QPointer<InviteMemberSheet> inviteSheet_;
    QPointer<QMessageBox> leaveAlert_;
    QPointer<QMessageBox> removeAlert_;
    QPointer<QMessageBox> revokeAlert_;
    QPointer<QMessageBox> revokeFailedAlert_;
    QPointer<QMessageBox> resendFailedAlert_;
};

} // namespace kelvora::ui
