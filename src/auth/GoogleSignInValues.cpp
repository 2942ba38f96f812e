// The summaries, classifications and token records the Google sign-in diagnostics print.
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "auth/GoogleAuthProvider.h"
#include "platform/http/HttpClient.h"
#include "platform/http/UrlError.h"
#include "support/Base64.h"
#include "support/GraphemeText.h"
#include "support/JsonWriter.h"
#include "support/Text.h"

namespace kelvora {

namespace {

std::string typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

// The case name of a URL-loading code, as the error table names it.
std::string urlErrorSymbol(int code) {
    switch (static_cast<UrlErrorCode>(code)) {
    case UrlErrorCode::unknown: return "unknown";
    case UrlErrorCode::cancelled: return "cancelled";
    case UrlErrorCode::badURL: return "badURL";
    case UrlErrorCode::timedOut: return "timedOut";
    case UrlErrorCode::unsupportedURL: return "unsupportedURL";
    case UrlErrorCode::cannotFindHost: return "cannotFindHost";
    case UrlErrorCode::cannotConnectToHost: return "cannotConnectToHost";
    case UrlErrorCode::networkConnectionLost: return "networkConnectionLost";
    case UrlErrorCode::dnsLookupFailed: return "dnsLookupFailed";
    case UrlErrorCode::httpTooManyRedirects: return "httpTooManyRedirects";
    case UrlErrorCode::resourceUnavailable: return "resourceUnavailable";
    case UrlErrorCode::notConnectedToInternet: return "notConnectedToInternet";
    case UrlErrorCode::secureConnectionRequired: return "secureConnectionRequired";
    case UrlErrorCode::badServerResponse: return "badServerResponse";
    case UrlErrorCode::fileDoesNotExist: return "fileDoesNotExist";
    case UrlErrorCode::dataLengthExceedsMaximum: return "dataLengthExceedsMaximum";
    case UrlErrorCode::secureConnectionFailed: return "secureConnectionFailed";
    case UrlErrorCode::serverCertificateHasBadDate: return "serverCertificateHasBadDate";
    case UrlErrorCode::serverCertificateUntrusted: return "serverCertificateUntrusted";
    case UrlErrorCode::serverCertificateHasUnknownRoot: return "serverCertificateHasUnknownRoot";
    case UrlErrorCode::serverCertificateNotYetValid: return "serverCertificateNotYetValid";
    case UrlErrorCode::clientCertificateRejected: return "clientCertificateRejected";
    case UrlErrorCode::clientCertificateRequired: return "clientCertificateRequired";
    case UrlErrorCode::cannotCreateFile: return "cannotCreateFile";
    case UrlErrorCode::cannotOpenFile: return "cannotOpenFile";
    case UrlErrorCode::cannotWriteToFile: return "cannotWriteToFile";
    }
    return "unknown";
}

const AuthFailure* googleFailure(const std::exception& error, AuthFailure::Case kind) {
    const auto* failure = dynamic_cast<const AuthFailure*>(&error);
    if (!failure || failure->kind() != kind || failure->provider() != AuthProviderKind::google) return nullptr;
    return failure;
}

bool operationMessageContains(const std::exception& error, std::string_view part) {
    const auto* failure = dynamic_cast<const AuthFailure*>(&error);
    return failure && failure->kind() == AuthFailure::Case::operationFailed &&
           text::containsIgnoringCase(failure->message(), part);
}

std::string presence(bool present) { return present ? "yes" : "no"; }

} // namespace

std::optional<GoogleIDTokenClaims> GoogleAuthProvider::decodeIDTokenClaims(std::string_view idToken) {
    const auto pieces = text::split(idToken, '.', true);
    if (pieces.size() < 2) return std::nullopt;
    std::string payload(pieces[1]);
    std::replace(payload.begin(), payload.end(), '-', '+');
    std::replace(payload.begin(), payload.end(), '_', '/');
    while (payload.size() % 4 != 0) payload += '=';
    const auto bytes = base64Decode(payload);
    if (!bytes) return std::nullopt;
    return GoogleIDTokenClaims::decode(*bytes);
}

std::string GoogleAuthProvider::redactedLength(const std::optional<std::string>& value) {
    if (!value || value->empty()) return "<nil>";
    return "redacted(len=" + std::to_string(text::graphemeCount(*value)) + ")";
}

std::string GoogleAuthProvider::lengthOrNil(const std::optional<std::string>& value) {
    if (!value || value->empty()) return "<nil>";
    return std::to_string(text::graphemeCount(*value));
}

std::string GoogleAuthProvider::jsonText(const nlohmann::json& value) {
    if (value.is_array() || value.is_object()) {
        try {
            return JsonWriter::write(value, JsonWriter::Options{false, true, true});
        } catch (const std::exception&) {
        }
    }
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string GoogleAuthProvider::jsonText(const std::vector<std::string>& names) {
    return jsonText(nlohmann::json(names));
}

std::string GoogleAuthProvider::jsonTopLevelKeys(std::string_view body) {
    const auto parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded()) return "<unparseable-json>";
    if (!parsed.is_object()) return "<non-dictionary-json>";
    std::vector<std::string> keys;
    for (const auto& item : parsed.items()) keys.push_back(item.key());
    std::sort(keys.begin(), keys.end());
    return jsonText(keys);
}

std::map<std::string, std::string> GoogleAuthProvider::headerDictionary(const HttpResponse& response) {
    std::map<std::string, std::string> headers;
    for (const auto& [name, value] : response.headers) headers[name] = value;
    return headers;
}

std::string GoogleAuthProvider::durationText(const std::optional<TimePoint>& start, const std::optional<TimePoint>& end) {
    if (!start || !end) return "<nil>";
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.3fs", std::chrono::duration<double>(*end - *start).count());
    return buffer;
}

std::string GoogleAuthProvider::errorSummary(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const AuthFailure*>(&error)) return authFailureSummary(*failure);
    if (const auto* url = dynamic_cast<const UrlError*>(&error))
        return "url_error(code=" + std::to_string(url->codeValue()) + ",symbol=" + urlErrorSymbol(url->codeValue()) + ")";
    return "redacted(type=" + typeName(typeid(error)) + ")";
}

std::string GoogleAuthProvider::authFailureSummary(const AuthFailure& failure) {
    using C = AuthFailure::Case;
    const std::string provider = failure.provider() ? std::string(toRaw(*failure.provider())) : std::string();
    auto withProvider = [&](const char* kind) {
        return std::string("auth_failure(kind=") + kind + ",provider=" + provider + ")";
    };
    auto plain = [](const char* kind) { return std::string("auth_failure(kind=") + kind + ")"; };
    switch (failure.kind()) {
    case C::providerNotConfigured: return withProvider("provider_not_configured");
    case C::providerCancelled: return withProvider("provider_cancelled");
    case C::providerTimedOut: return withProvider("provider_timed_out");
    case C::callbackValidationFailed: return withProvider("callback_validation_failed");
    case C::tokenExchangeFailed: return withProvider("token_exchange_failed");
    case C::networkFailure: return withProvider("network_failure");
    case C::missingIdentityToken: return withProvider("missing_identity_token");
    case C::backendExchangeFailed: return withProvider("backend_exchange_failed");
    case C::operationFailed: return operationFailureSummary(failure.message());
    case C::networkUnavailable:
        return "auth_failure(kind=network_unavailable,url_error_code=" + std::to_string(failure.code().value_or(0)) + ")";
    case C::backendUnavailable:
        return "auth_failure(kind=backend_unavailable,http_status=" + std::to_string(failure.code().value_or(0)) + ")";
    case C::sessionRestoreFailed: return plain("session_restore_failed");
    case C::sessionPersistenceFailed: return plain("session_persistence_failed");
    case C::sessionExpired: return plain("session_expired");
    case C::notAuthenticated: return plain("not_authenticated");
    case C::logoutFailed: return plain("logout_failed");
    case C::sessionSuperseded: return plain("session_superseded");
    case C::sessionRevoked: return plain("session_revoked");
    }
    return plain("unknown");
}

std::string GoogleAuthProvider::operationFailureSummary(std::string_view message) {
    struct Rule {
        bool prefix;
        std::string_view text;
        std::string_view summary;
    };
    static constexpr Rule rules[] = {
        {true, "Google token exchange failed:",
         "auth_failure(kind=operation_failed,operation=google_token_exchange_failed,detail=redacted)"},
        {true, "Google sign-in failed:",
         "auth_failure(kind=operation_failed,operation=google_sign_in_failed,detail=redacted)"},
        {true, "Google sign-in is not configured.",
         "auth_failure(kind=operation_failed,operation=missing_google_client_configuration)"},
        {true, "Google sign-in is misconfigured. Expected an iOS Google client ID",
         "auth_failure(kind=operation_failed,operation=invalid_google_client_id_format)"},
        {false, "Google sign-in is misconfigured. The Google client ID is invalid.",
         "auth_failure(kind=operation_failed,operation=invalid_google_client_id)"},
        {false, "Unable to create the Google sign-in URL.",
         "auth_failure(kind=operation_failed,operation=authorization_url_creation_failed)"},
        {false, "Google sign-in returned an invalid callback URL.",
         "auth_failure(kind=operation_failed,operation=invalid_callback_url)"},
        {false, "Unable to present Google sign-in because no app window is available.",
         "auth_failure(kind=operation_failed,operation=missing_presentation_anchor)"},
        {false, "Unable to start the Google sign-in session.",
         "auth_failure(kind=operation_failed,operation=authorization_session_start_failed)"},
    };
    for (const auto& rule : rules)
        if (rule.prefix ? message.starts_with(rule.text) : message == rule.text) return std::string(rule.summary);
    return "auth_failure(kind=operation_failed,message=redacted,len=" + std::to_string(text::graphemeCount(message)) +
           ")";
}

std::optional<std::string> GoogleAuthProvider::bodySnippet(std::string_view body, std::size_t limit) {
    const auto head = body.substr(0, std::min(limit, body.size()));
    if (!text::isValidUtf8(head)) return std::nullopt;
    std::string snippet(head);
    std::replace(snippet.begin(), snippet.end(), '\r', ' ');
    std::replace(snippet.begin(), snippet.end(), '\n', ' ');
    snippet = text::trimWhitespaceAndNewlines(snippet);
    if (snippet.empty()) return std::nullopt;
    return snippet;
}

std::string GoogleAuthProvider::appendingDetail(const std::string& base, const std::optional<std::string>& detail) {
    if (!detail) return base;
    const auto trimmed = text::trimWhitespaceAndNewlines(*detail);
    if (trimmed.empty() || text::equalsIgnoringCase(trimmed, base)) return base;
    return base + ": " + trimmed;
}

std::string GoogleAuthProvider::providerResultSummary(const ProviderAuthResult& result) {
    auto count = [](const std::optional<std::string>& value) {
        return value && !value->empty() ? std::to_string(text::graphemeCount(*value)) : std::string("<nil>");
    };
    const nlohmann::json summary = {
        {"provider", std::string(toRaw(result.provider))},
        {"idTokenPresent", presence(!result.idToken.empty())},
        {"idTokenLength", std::to_string(text::graphemeCount(result.idToken))},
        {"accessTokenPresent", presence(result.accessToken.has_value())},
        {"accessTokenLength", count(result.accessToken)},
        {"refreshTokenPresent", presence(result.refreshToken.has_value())},
        {"refreshTokenLength", count(result.refreshToken)},
        {"expiresIn", result.expiresIn ? std::to_string(*result.expiresIn) : std::string("<nil>")},
        {"grantedScopes", result.grantedScopes.value_or(std::vector<std::string>{})},
        {"providerUserIDPresent", presence(result.providerUserID.has_value())},
        {"emailPresent", presence(result.email.has_value())},
    };
    return jsonText(summary);
}

bool GoogleAuthProvider::isUserCancelledSignIn(const std::exception& error) {
    return googleFailure(error, AuthFailure::Case::providerCancelled) != nullptr;
}

bool GoogleAuthProvider::isAuthorizationSessionFailedToStart(const std::exception& error) {
    return operationMessageContains(error, "Unable to start the Google sign-in session");
}

bool GoogleAuthProvider::isCallbackTimeout(const std::exception& error) {
    return googleFailure(error, AuthFailure::Case::providerTimedOut) != nullptr;
}

bool GoogleAuthProvider::isTokenExchangeFailed(const std::exception& error) {
    return googleFailure(error, AuthFailure::Case::tokenExchangeFailed) ||
           googleFailure(error, AuthFailure::Case::networkFailure) || operationMessageContains(error, "token exchange");
}

bool GoogleAuthProvider::isNetworkErrorToGoogle(const std::exception& error) {
    return googleFailure(error, AuthFailure::Case::networkFailure) != nullptr;
}

bool GoogleAuthProvider::isTLSTransportError(const std::exception& error) {
    const auto* url = dynamic_cast<const UrlError*>(&error);
    return url && isTlsTransportCode(url->codeValue());
}

bool GoogleAuthProvider::isMalformedTokenResponse(const std::exception& error) {
    return googleFailure(error, AuthFailure::Case::tokenExchangeFailed) != nullptr;
}

bool GoogleAuthProvider::isMissingIDTokenInTokenResponse(const std::exception& error) {
    return googleFailure(error, AuthFailure::Case::missingIdentityToken) != nullptr;
}

} // namespace kelvora
