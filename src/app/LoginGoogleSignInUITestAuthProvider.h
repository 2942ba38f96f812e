#pragma once

#include "auth/AuthModel.h"

namespace kelvora {

class AppLogger;
struct AppEnvironment;
struct ProcessInfo;

// A Google sign-in provider for UI tests only: it never reaches Google or the backend.
class LoginGoogleSignInUITestAuthProvider final : public AuthProvider {
public:
    enum class Scenario { failure, success };

    explicit LoginGoogleSignInUITestAuthProvider(Scenario scenario) : scenario_(scenario) {}

    AuthProviderKind kind() const override { return AuthProviderKind::google; }
    // success: the same fixed result on every call; failure: tokenExchangeFailed every time.
    ProviderAuthResult authenticate(std::stop_token stop) override;
    Scenario scenario() const { return scenario_; }

    static constexpr const char* placeholderEmail = "ui-test-google-user@example.invalid";

private:
    Scenario scenario_;
};

// The launch arguments that put a fake sign-in or a signed-out store within reach.
struct AuthTestHarnessArguments {
    static constexpr const char* signedOut = "UITEST_SIGNED_OUT";
    static constexpr const char* googleSuccess = "UITEST_LOGIN_GOOGLE_SUCCESS";
    static constexpr const char* googleClick = "UITEST_LOGIN_GOOGLE_CLICK";

    bool signedOutStore = false;
    std::optional<LoginGoogleSignInUITestAuthProvider::Scenario> googleScenario;

    // Honoured only with the harness allowed and outside the production mode; otherwise any
    // of them present is ignored with one WARN line.
    static AuthTestHarnessArguments read(const ProcessInfo& process, const AppEnvironment& environment,
                                         const AppLogger& logger);
};

} // namespace kelvora
