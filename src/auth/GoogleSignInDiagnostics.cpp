/*
 * Builds the text of the diagnostic lines of a Google sign-in from one table, which keeps line
 * names, field order and constant values in one place. A row ties a stage to a line name, a level
 * and a list of fields; a field either carries its fixed value or is left open.
 * googleSignInStageText finds the row through stageSpec and fills the open fields, in order, from
 * the values it is given. The table is built once and then only read. Row and caller must agree on
 * the number of open fields, or a std::logic_error is thrown.
 */
#include "auth/GoogleSignInDiagnostics.h"

#include <stdexcept>

namespace kelvora {

namespace {

using S = GoogleSignInStage;
using F = GoogleSignInField;

// The level is the third entry of a row and is not part of the text that googleSignInStageText
// builds.
constexpr std::string_view kInfo = "INFO";
constexpr std::string_view kError = "ERROR";

// Appends the timing fields that both terminal rows end with, so that success and failure report
// them under the same keys and in the same order. They are open fields: a caller gives their seven
// values last, after those of the row itself.
std::vector<F> terminalFields(std::vector<F> fields) {
    for (std::string_view key : {"start_sign_in_timestamp", "authorization_session_started_timestamp",
                                 "callback_received_timestamp", "token_exchange_started_timestamp",
                                 "token_exchange_completed_timestamp", "id_token_obtained_timestamp",
                                 "total_google_sign_in_duration"})
        fields.push_back({key, {}});
    return fields;
}

// A field written with {} is open and takes a value from the caller; one with text is fixed.
// pkce_state_generation has six fields but takes three values: the state summary, the verifier
// summary and the challenge length. userinfo_fetch has only fixed fields and takes none.
// terminal_outcome takes nine values on success, two of its own and seven timings, and seventeen
// on failure. Adding, removing or moving an open field changes what the callers of that stage must
// pass.
std::vector<GoogleSignInStageSpec> makeTable() {
    return {
        {S::googleStageStart, "google_stage_start", kInfo,
         {{"timestamp", {}},
          {"provider", "google"},
          {"provider_impl", "GoogleAuthProvider"},
          {"auth_flow_mode", "loopback_redirect_pkce"},
          {"google_auth_library", "system_browser"},
          {"sdk_callbacks", "loopback_http"}}},
        {S::runtimeContext, "runtime_context", kInfo,
         {{"app_mode", {}}, {"app_mode_source", {}}, {"app_configuration", {}}, {"build_configuration", {}},
          {"xcode_scheme", {}}, {"bundle_id", {}}, {"bundle_name", {}}, {"app_version", {}}, {"build_number", {}},
          {"runtime_resolution_error", {}}}},
        {S::pkceStateGeneration, "pkce_state_generation", kInfo,
         {{"state_summary", {}},
          {"nonce_used", "no"},
          {"nonce_value", "<nil>"},
          {"code_verifier_summary", {}},
          {"code_challenge_present", "yes"},
          {"code_challenge_length", {}}}},
        {S::oauthClientConfiguration, "oauth_client_configuration", kInfo,
         {{"client_id", {}},
          {"client_type", "desktop_native_public_pkce"},
          {"client_authentication", "public_client_pkce"},
          {"empty_client_secret_mode", {}},
          {"config_source", {}},
          {"redirect_uri", {}},
          {"callback_scheme", {}},
          {"callback_host", {}},
          {"callback_port", {}},
          {"callback_path", {}},
          {"scopes", "openid email profile"},
          {"response_type", "code"},
          {"uses_pkce", "yes"},
          {"code_challenge_method", "S256"},
          {"callback_timeout", {}}}},
        {S::authorizeRequest, "authorize_request", kInfo,
         {{"endpoint_host", {}}, {"endpoint_path", {}}, {"query_parameter_names", {}}, {"client_id", {}},
          {"redirect_uri", {}}, {"scope", {}}, {"response_type", {}}, {"state_summary", {}}, {"nonce_present", {}},
          {"code_challenge_present", {}}, {"code_challenge_length", {}}, {"code_challenge_method", {}},
          {"prompt", {}}, {"login_hint_present", {}}, {"access_type", {}}, {"include_granted_scopes", {}},
          {"additional_query_param_names", {}}}},
        {S::authorizationSessionStart, "authorization_session_start", kInfo,
         {{"timestamp", {}}, {"callback_scheme", {}}}},
        {S::authorizationSessionResult, "authorization_session_result", kInfo,
         {{"timestamp", {}}, {"session_started", "yes"}}},
        {S::authorizationSessionFailed, "authorization_session_failed", kError,
         {{"timestamp", {}}, {"callback_timeout", {}}, {"session_failed_to_start", {}}, {"error_summary", {}}}},
        {S::callbackReceived, "callback_received", kInfo,
         {{"timestamp", {}}, {"callback_url_parseable", {}}, {"callback_scheme", {}}, {"callback_host", {}},
          {"callback_path", {}}, {"callback_query_names", {}}, {"callback_contains_code", {}},
          {"callback_contains_state", {}}, {"elapsed_time_to_callback", {}}}},
        {S::oauthCallbackValidation, "oauth_callback_validation", kInfo,
         {{"expected_state_summary", {}}, {"actual_state_summary", {}}, {"state_matches", {}},
          {"expected_redirect_uri", {}}, {"actual_redirect_uri", {}}, {"redirect_uri_matches", {}},
          {"expected_callback_path", {}}, {"actual_callback_path", {}}, {"callback_path_matches", {}},
          {"expected_port", {}}, {"actual_port", {}}, {"port_matches", {}}, {"oauth_error_present", {}},
          {"error", {}}, {"error_description_present", {}}, {"error_description_length", {}},
          {"error_subtype_present", {}}, {"error_subtype_length", {}}}},
        {S::callbackQueryData, "callback_query_data", kInfo,
         {{"query_names", {}}, {"code_present", {}}, {"state_present", {}}, {"error_present", {}}}},
        {S::authorizationCodeData, "authorization_code_data", kInfo,
         {{"code_summary", {}}, {"scope", {}}, {"iss", {}}, {"authuser_present", {}}, {"prompt", {}}}},
        {S::tokenExchangeRequest, "token_exchange_request", kInfo,
         {{"timestamp_start", {}},
          {"token_endpoint_url", {}},
          {"http_method", {}},
          {"header_names", {}},
          {"content_type", {}},
          {"authorization_header_present", {}},
          {"empty_client_secret_mode", {}},
          {"form_field_names", {}},
          {"body_byte_count", {}},
          {"grant_type", "authorization_code"},
          {"client_id", {}},
          {"client_authentication", "public_client_pkce"},
          {"code_summary", {}},
          {"redirect_uri", {}},
          {"code_verifier_summary", {}},
          {"scope", "<not_sent>"},
          {"attempt_number", "1"},
          {"retry_count", "0"}}},
        {S::tokenExchangeTransportFailure, "token_exchange_transport_failure", kError,
         {{"request_duration", {}}, {"network_error_to_google", "yes"}, {"tls_transport_error", {}},
          {"error_summary", {}}}},
        {S::tokenExchangeResponse, "token_exchange_response", kInfo,
         {{"http_status", {}}, {"response_header_names", {}}, {"response_body_bytes", {}},
          {"response_json_top_level_keys", {}}, {"response_duration", {}}}},
        {S::tokenExchangeResponseParsed, "token_exchange_response_parsed", kInfo,
         {{"access_token_present", {}}, {"access_token_length", {}}, {"id_token_present", {}},
          {"id_token_length", {}}, {"refresh_token_present", {}}, {"refresh_token_length", {}},
          {"token_type", {}}, {"expires_in", {}}, {"returned_scope", {}}, {"error", "<nil>"},
          {"error_description", "<nil>"}, {"error_uri", "<nil>"}}},
        {S::idTokenDiagnostics, "id_token_diagnostics", kInfo,
         {{"id_token_summary", {}}, {"jwt_segment_count", {}}, {"claims_decoded", {}}, {"iss", {}}, {"aud", {}},
          {"azp", {}}, {"exp", {}}, {"iat", {}}, {"nbf", {}}, {"sub_present", {}}, {"nonce_present", {}},
          {"email_present", {}}, {"email_verified_present", {}}, {"name_present", {}}, {"picture_present", {}},
          {"locale_present", {}}, {"hd_present", {}}}},
        {S::accessTokenDiagnostics, "access_token_diagnostics", kInfo,
         {{"access_token_present", {}}, {"access_token_length", {}}, {"refresh_token_present", {}},
          {"refresh_token_length", {}}, {"token_type", {}}, {"expires_in", {}}, {"scope_set", {}}}},
        {S::userinfoFetch, "userinfo_fetch", kInfo,
         {{"invoked", "no"},
          {"endpoint_url", "<nil>"},
          {"request_headers", "<nil>"},
          {"response_status", "<nil>"},
          {"raw_response_body", "<nil>"},
          {"parsed_response", "<nil>"},
          {"reason", "not_implemented_in_stage_1"}}},
        {S::providerResponseObject, "provider_response_object", kInfo, {{"result", {}}}},
        {S::terminalOutcomeSuccess, "terminal_outcome", kInfo,
         terminalFields({{"stage_success", "yes"},
                         {"stage_failure", "no"},
                         {"final_provider_result", "success"},
                         {"obtained_id_token", "yes"},
                         {"obtained_access_token", {}},
                         {"obtained_refresh_token", {}},
                         {"provider_stage_completed_before_backend_handoff", "yes"}})},
        {S::terminalOutcomeFailure, "terminal_outcome", kError,
         terminalFields({{"stage_success", "no"},
                         {"stage_failure", "yes"},
                         {"final_provider_result", "failure"},
                         {"obtained_id_token", "no"},
                         {"obtained_access_token", "no"},
                         {"obtained_refresh_token", "no"},
                         {"provider_stage_completed_before_backend_handoff", "no"},
                         {"error_type", {}},
                         {"error_summary", {}},
                         {"user_cancelled_sign_in", {}},
                         {"authorization_session_failed_to_start", {}},
                         {"callback_timeout", {}},
                         {"token_exchange_failed", {}},
                         {"network_error_to_google", {}},
                         {"tls_transport_error", {}},
                         {"malformed_token_response", {}},
                         {"missing_id_token_in_token_response", {}}})},
        {S::missingGoogleClientConfiguration, "failure_diagnostic", kError,
         {{"missing_google_client_configuration", "yes"}, {"config_key", "KELVORA_GOOGLE_CLIENT_ID"}}},
        {S::invalidCallbackURL, "failure_diagnostic", kError,
         {{"invalid_callback_url", "yes"}, {"callback_url_summary", {}}}},
        {S::invalidRedirectURI, "failure_diagnostic", kError,
         {{"invalid_redirect_uri", "yes"}, {"expected_redirect_uri", {}}, {"actual_redirect_uri", {}}}},
        {S::oauthErrorPresent, "failure_diagnostic", kError,
         {{"oauth_error_present", "yes"}, {"error", {}}, {"error_description_present", {}},
          {"error_description_length", {}}, {"error_subtype_present", {}}, {"error_subtype_length", {}},
          {"access_denied", {}}}},
        {S::missingState, "failure_diagnostic", kError, {{"missing_state", "yes"}}},
        {S::stateMismatch, "failure_diagnostic", kError,
         {{"state_mismatch", "yes"}, {"expected_state_summary", {}}, {"actual_state_summary", {}}}},
        {S::missingCode, "failure_diagnostic", kError, {{"missing_code", "yes"}}},
        {S::tokenExchangeFailed, "failure_diagnostic", kError,
         {{"token_exchange_failed", "yes"}, {"invalid_client", {}}, {"invalid_request", {}},
          {"unauthorized_client", {}}, {"access_denied", {}}, {"invalid_grant", {}}, {"unsupported_grant_type", {}},
          {"client_secret_missing", {}}, {"pkce_mismatch", {}}, {"error", {}}, {"error_description_present", {}},
          {"error_description_length", {}}, {"error_uri_present", {}}, {"error_uri_length", {}}}},
        {S::malformedTokenResponse, "failure_diagnostic", kError,
         {{"malformed_token_response", "yes"}, {"http_status", {}}, {"response_body_bytes", {}},
          {"response_json_top_level_keys", {}}}},
        {S::missingIdTokenInTokenResponse, "failure_diagnostic", kError, {{"missing_id_token_in_token_response", "yes"}}},
    };
}

} // namespace

const std::vector<GoogleSignInStageSpec>& googleSignInStages() {
    // A function-local static is built on the first call, by one thread even when several arrive
    // together, and lasts until the program ends. References to its rows therefore stay valid,
    // which stageSpec relies on.
    static const auto table = makeTable();
    return table;
}

// Looks a row up by stage and not by name, because names repeat: ten rows print failure_diagnostic
// and two print terminal_outcome. A failure_diagnostic row opens with a fixed "yes" field, and the
// key of that field tells the failures apart.
const GoogleSignInStageSpec& stageSpec(GoogleSignInStage stage) {
    // The first match wins, so a second row for the same stage would never be used.
    for (const auto& spec : googleSignInStages())
        if (spec.stage == stage) return spec;
    // Reached when a stage has no row in makeTable. That is a mistake in the program and not a
    // failed sign-in, hence logic_error and not AuthFailure.
    throw std::logic_error("No diagnostic line for this stage");
}

// Builds "name | key=value | key=value". For pkceStateGeneration the values A, B and 43 give
// state_summary=A, then nonce_used=no and nonce_value=<nil> from the table,
// code_verifier_summary=B, code_challenge_present=yes and code_challenge_length=43. Values are
// written as given, with no masking here, so callers must pass summaries in place of secrets.
std::string googleSignInStageText(GoogleSignInStage stage, const std::vector<std::string>& values) {
    const auto& spec = stageSpec(stage);
    std::string text(spec.name);
    // Counts the values used so far, not the fields: it moves only when an open field is filled,
    // so a field's position in the row is not its index in values.
    std::size_t next = 0;
    for (const auto& field : spec.fields) {
        text += " | ";
        text += field.key;
        text += '=';
        // An empty fixed value is what marks a field as open, so a constant that prints as nothing
        // cannot be put in the table; rows write <nil> for an absent value.
        if (!field.fixedValue.empty()) {
            text += field.fixedValue;
            continue;
        }
        // Must come before values[next], which does no bounds check. The message holds the line
        // name, so for a shared name such as failure_diagnostic it does not tell which stage was
        // asked for.
        if (next >= values.size()) throw std::logic_error("Too few values for " + std::string(spec.name));
        // An empty value still counts: the field prints as "key=" with nothing after it, and later
        // values keep their places.
        text += values[next++];
    }
    // Too few values were ruled out in the loop, so a difference here means some are left over;
    // without this check they would be dropped unnoticed. Two values in the wrong order still
    // pass, as only the count is compared.
    if (next != values.size()) throw std::logic_error("Too many values for " + std::string(spec.name));
    return text;
}

} // namespace kelvora
