#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/harness/UITestLaunchCoordinator.h"

namespace kelvora::ui {

// UITEST_LOGIN_GOOGLE_CLICK / UITEST_LOGIN_GOOGLE_SUCCESS: opens the sign-in root in a window
// of its own (the composition root has put the stub Google provider in place). A later
// trigger brings the same window forward.
class LoginUITestLaunchCoordinator : public UITestLaunchCoordinator {
public:
    // Builds the sign-in root the main window shows; a placeholder without one.
    using RootFactory = std::function<QWidget*()>;

    LoginUITestLaunchCoordinator(RootFactory makeRoot, std::optional<std::filesystem::path> grabFile,
                                 QObject* parent = nullptr);
    ~LoginUITestLaunchCoordinator() override;

    void start();
    void open(const std::string& via) override;

    QWidget* loginWindow() const { return loginWindow_.get(); }

private:
    RootFactory makeRoot_;
    std::unique_ptr<QWidget> loginWindow_;
};

} // namespace kelvora::ui
