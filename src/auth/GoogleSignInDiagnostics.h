#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// Every line a Google sign-in attempt can write. The failure lines all print as
// "failure_diagnostic"; terminal_outcome has a success and a failure form.
enum class GoogleSignInStage {
    googleStageStart,
    runtimeContext,
    pkceStateGeneration,
    oauthClientConfiguration,
    authorizeRequest,
    authorizationSessionStart,
    authorizationSessionResult,
    authorizationSessionFailed,
    callbackReceived,
    oauthCallbackValidation,
    callbackQueryData,
    authorizationCodeData,
    tokenExchangeRequest,
    tokenExchangeTransportFailure,
    tokenExchangeResponse,
    tokenExchangeResponseParsed,
    idTokenDiagnostics,
    accessTokenDiagnostics,
    userinfoFetch,
    providerResponseObject,
    terminalOutcomeSuccess,
    terminalOutcomeFailure,
    missingGoogleClientConfiguration,
    invalidCallbackURL,
    invalidRedirectURI,
    oauthErrorPresent,
    missingState,
    stateMismatch,
    missingCode,
    tokenExchangeFailed,
    malformedTokenResponse,
    missingIdTokenInTokenResponse,
};

// One field of a line: its key and, for a field whose value never changes, that value.
struct GoogleSignInField {
    std::string_view key;
    std::string_view fixedValue; // empty: the flow gives the value
};

// A line of the table: the name it prints, its level ("INFO" or "ERROR") and its fields in order.
struct GoogleSignInStageSpec {
    GoogleSignInStage stage;
    std::string_view name;
    std::string_view level;
    std::vector<GoogleSignInField> fields;
};

// The table of every line.
const std::vector<GoogleSignInStageSpec>& googleSignInStages();
const GoogleSignInStageSpec& stageSpec(GoogleSignInStage stage);

// The stage text: the name, then " | key=value" for each field, the fixed values from the table
// and the others from `values` in order. Throws std::logic_error when `values` does not hold
// exactly one value per field without a fixed value.
std::string googleSignInStageText(GoogleSignInStage stage, const std::vector<std::string>& values);

} // namespace kelvora
