/*
 * Stands in for Google sign-in during UI tests and decides from launch arguments whether that may
 * happen. `read` turns the arguments into a scenario, and a provider constructed with a scenario
 * either throws or returns one fixed account, with no state changing between calls.
 */
#include "app/LoginGoogleSignInUITestAuthProvider.h"

#include "auth/AuthFailure.h"
#include "config/AppEnvironment.h"
#include "support/AppLogger.h"
#include "support/ProcessInfo.h"

namespace kelvora {

ProviderAuthResult LoginGoogleSignInUITestAuthProvider::authenticate(std::stop_token) {
    if (scenario_ == Scenario::failure) throw AuthFailure::tokenExchangeFailed(AuthProviderKind::google);
    ProviderAuthResult result;
    result.provider = AuthProviderKind::google;
    result.idToken = "zz-fake-oauth-jwt-value";
    result.providerUserID = "ui-test-google-user";
    result.email = placeholderEmail;
    return result;
}

AuthTestHarnessArguments AuthTestHarnessArguments::read(const ProcessInfo& process, const AppEnvironment& environment,
                                                        const AppLogger& logger) {
    const bool out = process.hasArgument(signedOut);
    const bool success = process.hasArgument(googleSuccess);
    const bool click = process.hasArgument(googleClick);
    AuthTestHarnessArguments arguments;
    // Leaves before the environment is looked at, so an ordinary launch logs no warning.
    if (!out && !success && !click) return arguments;
    if (!environment.allowsAuthTestHarness || environment.environment == AppMode::production) {
        logger.warning("UI-test launch arguments ignored: the auth test harness is not enabled for this build");
        return arguments;
    }
    arguments.signedOutStore = out;
    // Success wins when both Google arguments are present; the signed-out flag is independent of
    // either.
    if (success)
        arguments.googleScenario = LoginGoogleSignInUITestAuthProvider::Scenario::success;
    else if (click)
        arguments.googleScenario = LoginGoogleSignInUITestAuthProvider::Scenario::failure;
    return arguments;
}

} // namespace kelvora
