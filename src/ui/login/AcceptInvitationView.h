#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "support/Signal.h"

class QVBoxLayout;

namespace kelvora::ui {

class AcceptInvitationViewModel;

// The screen on which a user accepts an invitation that arrived as a link: one panel for the
// model's state, each button a model operation or one of the router's two callbacks. 480 wide.
class AcceptInvitationView : public QWidget {
public:
    struct Callbacks {
        // Leaves the screen and forgets the invitation.
        std::function<void()> onDismiss = {};
        // Leaves the screen but keeps the invitation for after the next sign-in.
        std::function<void()> onSuspendUntilSignIn = {};
    };

    AcceptInvitationView(std::unique_ptr<AcceptInvitationViewModel> model, Callbacks callbacks,
                         QWidget* parent = nullptr);
    ~AcceptInvitationView() override;

    AcceptInvitationViewModel& model() const { return *model_; }

protected:
    // Each showing resolves the invitation again.
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void fitHeight();

    std::unique_ptr<AcceptInvitationViewModel> model_;
    Callbacks callbacks_;
    QWidget* panel_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    Connection connection_;
};

} // namespace kelvora::ui
