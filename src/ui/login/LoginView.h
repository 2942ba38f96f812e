#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "support/Signal.h"
#include "config/BundleInfo.h"
#include "config/SupportedLanguage.h"
#include "ui/login/LoginFooter.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QProgressBar;
class QHBoxLayout;
class QVBoxLayout;

namespace kelvora {
class AppSettings;
} // namespace kelvora

namespace kelvora::ui {

class LoginViewModel;
class UiContext;

// The sign-in screen: the product, the Google button, the live state of the backend check and
// of a running sign-in, and a footer of links, the version and the interface language. Holds
// no sign-in logic: it renders its model and forwards every action.
class LoginView : public QWidget {
public:
    struct Options {
        std::string webBaseURL = {};
        const BundleInfo* bundle = nullptr; // the compiled configuration when null
        AppSettings* settings = nullptr;    // no language menu without one
        // The user-initiated update check; "Check for updates" does nothing without one.
        std::function<void()> checkForUpdates = {};
        // "Restart Now" after a language change: starts the application again and quits.
        std::function<void()> relaunch = {};
    };

    LoginView(LoginViewModel& model, UiContext& context, Options options, QWidget* parent = nullptr);
    ~LoginView() override;

    // Redraws from the model (called on each of its changes).
    void render();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildFooter(QVBoxLayout* column);
    void renderStatus();
    void renderLinks();
    void open(const std::string& url);
    void selectLanguage(SupportedLanguage language);

    LoginViewModel& model_;
    UiContext& context_;
    Options options_;
    std::unique_ptr<BundleInfo> ownBundle_;
    LoginLinks links_;
    std::string supportURL_;

    QPushButton* googleButton_ = nullptr;
    QPushButton* demoButton_ = nullptr;
    QGroupBox* statusBox_ = nullptr;
    QLabel* statusMessage_ = nullptr;
    QProgressBar* statusSpinner_ = nullptr;
    QPushButton* retryButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* dismissFailureButton_ = nullptr;
    QPushButton* dismissNoticeButton_ = nullptr;
    QLabel* troubleLink_ = nullptr;
    QHBoxLayout* linkRow_ = nullptr;
    QWidget* linkRowHost_ = nullptr;
    Connection modelConnection_;
};

} // namespace kelvora::ui
