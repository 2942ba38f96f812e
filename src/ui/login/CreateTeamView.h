#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "auth/AuthModel.h"
#include "support/Signal.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kelvora {
class AppSettings;
}

namespace kelvora::ui {

class CreateTeamModel;

// The onboarding screen of a signed-in user without a team: who is signed in, what a team
// is, the name field and Create Team, the lost-access notice, the session-refresh notice and
// the language menu. The model it shows is handed in (and may change); it owns none.
class CreateTeamView : public QWidget {
public:
    struct Options {
        AppSettings* settings = nullptr;       // no language menu without one
        std::function<void()> relaunch = {};   // "Restart Now" after a language change
        std::function<void()> onSignOut = {};  // the Sign Out button does nothing without
    };

    explicit CreateTeamView(Options options, QWidget* parent = nullptr);
    ~CreateTeamView() override;

    void setModel(CreateTeamModel* model);
    void setUser(std::optional<AuthUser> user, std::optional<AuthProviderKind> provider);
    // Follows the model and the lost-access flag.
    void render();

private:
    void submit();

    Options options_;
    CreateTeamModel* model_ = nullptr;
    Connection modelConnection_;
    QWidget* identity_ = nullptr;
    QLabel* providerIcon_ = nullptr;
    QLabel* displayName_ = nullptr;
    QLabel* badge_ = nullptr;
    QLabel* email_ = nullptr;
    QWidget* accessNotice_ = nullptr;
    QLabel* accessNoticeText_ = nullptr;
    QLineEdit* name_ = nullptr;
    QWidget* errorRow_ = nullptr;
    QLabel* errorText_ = nullptr;
    QPushButton* create_ = nullptr;
    QWidget* refreshRow_ = nullptr;
    QPushButton* retryRefresh_ = nullptr;
};

} // namespace kelvora::ui
