// The Google sign-in's configuration and the pieces of its request.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>

#include "auth/GoogleAuthProvider.h"
#include "auth/LoopbackAuthorizationSession.h"
#include "config/AppEnvironment.h"
#include "config/AppModeResolver.h"
#include "platform/http/HttpClient.h"
#include "support/Base64.h"
#include "support/SecureRandom.h"
#include "support/Sha256.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// Uses the URL alphabet without "=" padding, so the result can stand in a query unescaped: 32
// bytes encode to 44 characters ending in one "=", which leaves 43.
std::string base64Url(std::string_view bytes) {
    std::string text = base64Encode(bytes);
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    text.erase(std::remove(text.begin(), text.end(), '='), text.end());
    return text;
}

void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[byte >> 4];
    out += hex[byte & 0x0F];
}

// A query value as RFC 3986 allows it in a query, with the separators "&", "=", "+" and "#"
// escaped so that a value never changes the query's shape.
std::string encodeQueryComponent(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool keep = std::isalnum(u) || std::string_view("-._~:/?@!$'()*,;").find(c) != std::string_view::npos;
        // The 0x80 bound keeps a locale's own letters out, so the bytes of a multi-byte character
        // are escaped one by one: the two bytes C3 A9 become "%C3%A9".
        if (keep && u < 0x80) {
            out += c;
        } else {
            appendEscaped(out, u);
        }
    }
    return out;
}

// Letters, marks and digits of any script and "-._~" stay; every other character becomes
// its UTF-8 bytes escaped. Text that is not UTF-8 is used as it stands.
std::string encodeFormComponent(std::string_view text) {
    std::string out;
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT reads one whole character and moves i past it, so start to i spans that
        // character's bytes; a negative c marks an ill-formed sequence.
        U8_NEXT(s, i, length, c);
        if (c < 0) return std::string(text);
        const bool keep = (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0 || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        // The choice is made per character, the copying per byte: in "4/0A" only the slash
        // changes, giving "4%2F0A".
        for (int32_t k = start; k < i; ++k) {
            if (keep) {
                out += static_cast<char>(s[k]);
            } else {
                appendEscaped(out, s[k]);
            }
        }
    }
    return out;
}

std::string placeholderUnless(const std::optional<std::string>& value, const char* placeholder) {
    return value ? *value : std::string(placeholder);
}

std::string sourceCaseName(AppModeSource source) {
    switch (source) {
    case AppModeSource::defaultValue: return "default";
    case AppModeSource::launchArgument: return "launchArgument";
    case AppModeSource::environmentVariable: return "environmentVariable";
    case AppModeSource::infoPlist: return "infoPlist";
    }
    return "default";
}

} // namespace

// The bundle's value wins over the process environment. A blank or unfilled one falls through to
// the environment, whose value is returned as read; makeOptions trims it.
std::optional<std::string> GoogleAuthProvider::resolveClientID(const BundleInfo& bundle, const ProcessInfo& process) {
    if (const auto value = bundle.string(clientIDKey)) {
        auto trimmed = text::trimWhitespaceAndNewlines(*value);
        // "$(...)": a build setting that was never filled in.
        if (!trimmed.empty() && !trimmed.starts_with("$(")) return trimmed;
    }
    return process.environmentValue(clientIDKey);
}

// Either key can turn the switch on. A first key that is unset or holds another value, such as
// "0", does not end the search. Case and surrounding whitespace do not matter, so " Yes " counts.
bool GoogleAuthProvider::usesEmptyClientSecret(const ProcessInfo& process) {
    for (const std::string_view key : {"KELVORA_GOOGLE_USE_EMPTY_CLIENT_SECRET", "KELVORA_GOOGLE_EMPTY_CLIENT_SECRET"}) {
        const auto value = process.environmentValue(key);
        if (!value) continue;
        const auto v = text::lowercased(text::trimWhitespaceAndNewlines(*value));
        if (v == "1" || v == "true" || v == "yes") return true;
    }
    return false;
}

// A blank secret counts as none, so a caller gets either no value or a trimmed, non-empty one.
std::optional<std::string> GoogleAuthProvider::resolveClientSecret(const ProcessInfo& process) {
    auto secret = process.environmentValue(clientSecretKey);
    if (!secret) return std::nullopt;
    auto trimmed = text::trimWhitespaceAndNewlines(*secret);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

bool GoogleAuthProvider::usesDevelopmentSignIn(std::string_view authorizationEndpoint, AppMode mode) {
    // Production is ruled out before the endpoint is looked at, so even a loopback endpoint gets
    // the system browser there. An endpoint that cannot be parsed or has no host also gives false.
    if (mode == AppMode::production) return false;
    const auto parts = UrlComponents::parse(authorizationEndpoint);
    return parts && parts->host && HttpClient::isLoopbackHost(text::lowercased(*parts->host));
}

// The options hold http and clock by address, so both must outlive them and the sessions the
// factory makes; process and bundle are copied.
GoogleAuthProvider::Options GoogleAuthProvider::makeOptions(const AppEnvironment& environment, AppMode mode,
                                                           const ProcessInfo& process, const BundleInfo& bundle,
                                                           HttpClient& http, Clock& clock,
                                                           std::function<void(const std::string&)> openBrowser) {
    Options o;
    const auto fromEnvironment = text::trimWhitespaceAndNewlines(environment.googleClientID);
    // resolveClientID is asked only when the environment's client id is blank. If that finds
    // nothing either, clientID stays unset.
    if (!fromEnvironment.empty()) {
        o.clientID = fromEnvironment;
    } else if (const auto resolved = resolveClientID(bundle, process)) {
        o.clientID = text::trimWhitespaceAndNewlines(*resolved);
    }
    o.urlSession = &http;
    o.includeEmptyClientSecretInTokenExchange = usesEmptyClientSecret(process);
    o.clientSecret = resolveClientSecret(process);
    o.authorizationEndpoint = environment.googleAuthorizationEndpoint;
    o.tokenEndpoint = environment.googleTokenEndpoint;
    o.clock = &clock;
    o.process = process;
    o.bundle = bundle;
    // The endpoint must already be in the options here, because it decides which opener is made.
    LoopbackAuthorizationSession::Opener opener =
        usesDevelopmentSignIn(o.authorizationEndpoint, mode)
            ? LoopbackAuthorizationSession::developmentSignIn(http)
            : LoopbackAuthorizationSession::systemBrowser(std::move(openBrowser));
    // Each call makes a new session for one attempt. The lambda copies the opener, a local of this
    // function, but captures the clock by reference.
    o.authorizationSessionFactory = [&clock, opener]() -> std::unique_ptr<GoogleAuthorizationSessionHandling> {
        return std::make_unique<LoopbackAuthorizationSession>(clock, opener);
    };
    return o;
}

// Puts a placeholder wherever a value is missing, so that a gap shows in the runtime context line.
// A std::exception from resolving the mode ends up in resolutionError instead of reaching the
// caller.
GoogleAuthProvider::RuntimeContext GoogleAuthProvider::makeRuntimeContext(const ProcessInfo& process,
                                                                         const BundleInfo& bundle) {
    RuntimeContext c;
    try {
        const auto runtime = AppModeResolver::resolve(process, bundle);
        c.appMode = std::string(toRaw(runtime.mode));
        c.appModeSource = sourceCaseName(runtime.source);
        c.appConfiguration = runtime.configuration.displayText();
        c.resolutionError = "<nil>";
    } catch (const std::exception& e) {
        // All three are overwritten, since the exception may come after some of them were set.
        c.appMode = c.appModeSource = c.appConfiguration = "<unresolved>";
        c.resolutionError = e.what();
    }
    auto configuration = process.environmentValue("CONFIGURATION");
    if (!configuration) configuration = bundle.string("Configuration");
    c.buildConfiguration = placeholderUnless(configuration, "<unavailable>");
    auto scheme = process.environmentValue("XCODE_SCHEME_NAME");
    if (!scheme) scheme = process.environmentValue("SCHEME_NAME");
    c.schemeName = placeholderUnless(scheme, "<unavailable>");
    c.bundleIdentifier = placeholderUnless(bundle.bundleIdentifier(), "<unavailable>");
    c.bundleName = placeholderUnless(bundle.string("CFBundleName"), "<unavailable>");
    c.appVersion = placeholderUnless(bundle.string("CFBundleShortVersionString"), "<unavailable>");
    c.buildNumber = placeholderUnless(bundle.string("CFBundleVersion"), "<unavailable>");
    return c;
}

// The source is inferred from the value, not tracked: a client id equal to the trimmed environment
// variable is attributed to it, wherever it came from.
std::string GoogleAuthProvider::clientIDConfigSource(const std::string& clientID, const ProcessInfo& process) {
    const auto value = process.environmentValue(clientIDKey);
    if (value && text::trimWhitespaceAndNewlines(*value) == clientID)
        return "environment_variable:KELVORA_GOOGLE_CLIENT_ID";
    return "injected_initializer_argument";
}

// byteCount counts random bytes, not characters: 24 bytes give 32 characters, and 16 give 22 once
// the padding is gone.
std::string GoogleAuthProvider::randomURLSafeString(std::size_t byteCount) {
    const auto bytes = SecureRandom::bytes(byteCount);
    return base64Url(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Hashes the verifier's text, not the bytes it encodes, because the server repeats the S256
// calculation on the text it is sent. The 32-byte digest gives 43 characters.
std::string GoogleAuthProvider::codeChallenge(std::string_view codeVerifier) {
    const auto digest = Sha256::digest(codeVerifier);
    return base64Url(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

// 48 random bytes make a 64-character verifier, within the 43 to 128 that PKCE allows. The
// challenge goes into the authorization URL; the verifier must be kept, as the token exchange has
// to present the same one.
GoogleAuthProvider::PKCE GoogleAuthProvider::makePKCE() {
    PKCE pkce;
    pkce.codeVerifier = randomURLSafeString(48);
    pkce.codeChallenge = codeChallenge(pkce.codeVerifier);
    return pkce;
}

std::string GoogleAuthProvider::makeAuthorizationURL(const std::string& endpoint, const std::string& clientID,
                                                     const std::string& redirectURI, const std::string& state,
                                                     const std::string& challenge) {
    const auto parts = UrlComponents::parse(endpoint);
    // A fragment is refused because the parameters are appended to the end of the text and would
    // land inside it, never reaching the server.
    if (!parts || !parts->host || parts->host->empty() || parts->fragment)
        throw AuthFailure::operationFailed("Unable to create the Google sign-in URL.");
    const std::pair<const char*, std::string> items[] = {
        {"client_id", clientID},
        {"redirect_uri", redirectURI},
        {"response_type", "code"},
        {"scope", std::string(scope)},
        {"state", state},
        {"code_challenge", challenge},
        {"code_challenge_method", "S256"},
        {"prompt", "select_account"},
    };
    std::string url = endpoint;
    char separator = parts->query ? '&' : '?';
    // An endpoint with an empty query already ends in "?" and needs no separator before the first
    // item. Otherwise "/auth" gets "?" and "/auth?x=1" gets "&".
    if (parts->query && parts->query->empty()) separator = 0;
    for (const auto& [name, value] : items) {
        if (separator) url += separator;
        separator = '&';
        url += name;
        url += '=';
        url += encodeQueryComponent(value);
    }
    return url;
}

// The map yields its fields in name order, so equal fields make an equal body, such as
// client_id=abc&code=4%2F0A.
std::string GoogleAuthProvider::formURLEncodedBody(const std::map<std::string, std::string>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += encodeFormComponent(name);
        body += '=';
        body += encodeFormComponent(value);
    }
    return body;
}

// The list is wider than what makeAuthorizationURL sends: nonce, login_hint, access_type and
// include_granted_scopes are not among its items.
const std::vector<std::string>& GoogleAuthProvider::standardAuthorizationParameters() {
    static const std::vector<std::string> names{
        "client_id",      "redirect_uri",          "response_type", "scope",      "state",       "nonce",
        "code_challenge", "code_challenge_method", "prompt",        "login_hint", "access_type", "include_granted_scopes"};
    return names;
}

std::map<std::string, std::string> GoogleAuthProvider::queryDictionary(
    const std::vector<UrlComponents::QueryItem>& items) {
    // A repeated name keeps its first value.
    std::map<std::string, std::string> query;
    // A name without a value is stored with empty text, so "code" and "code=" look alike and the
    // name still counts as present.
    for (const auto& item : items) query.emplace(item.name, item.value.value_or(""));
    return query;
}

// A missing path, an empty one and "/" become equal here. Other paths stay exact: "/cb" and "/cb/"
// remain different.
std::string GoogleAuthProvider::normalizedCallbackPath(const std::optional<std::string>& path) {
    if (!path || path->empty() || *path == "/") return "";
    return *path;
}

// Works on a copy, so the caller's components keep their query. A lone "/" is dropped so that a
// URL with the root slash and one without it give the same base.
std::string GoogleAuthProvider::callbackURLBase(const UrlComponents& components) {
    UrlComponents base = components;
    base.query.reset();
    base.fragment.reset();
    if (base.path == "/") base.path.clear();
    return base.text();
}

// No scope text, or none with a piece in it, gives no value instead of an empty list.
std::optional<std::vector<std::string>> GoogleAuthProvider::splitScopes(const std::optional<std::string>& scopeText) {
    if (!scopeText) return std::nullopt;
    std::vector<std::string> scopes;
    for (const auto piece : text::split(*scopeText, ' ', true)) scopes.emplace_back(piece);
    if (scopes.empty()) return std::nullopt;
    return scopes;
}

} // namespace kelvora
