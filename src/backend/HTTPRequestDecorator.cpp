/*
 * Stamps outgoing requests with the client headers, turns HTTP 426 answers into typed errors, and
 * masks secrets in headers and bodies meant for logs. The 426 gate first reads the "error" field,
 * then decodes the matching notice, records it in the application state and throws. Body masking
 * is a text scan rather than a JSON parse, so it also works on text that merely contains JSON. The
 * operating system name is read from the os-release files.
 */
#include "backend/HTTPRequestDecorator.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "backend/HTTPInterceptionError.h"
#include "backend/PublicAppConfig.h"
#include "config/AppEnvironment.h"
#include "config/AppState.h"
#include "config/BundleInfo.h"
#include "support/AppLogger.h"
#include "support/DecodingError.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// Folds ASCII letters only, independent of the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Matches fragments anywhere in the name, so "Set-Cookie" is caught by "cookie" and "X-Api-Key" by
// "api-key".
bool isSensitiveHeader(std::string_view name) {
    const std::string lowered = text::lowercased(name);
    for (const auto fragment : HTTPRequestDecorator::sensitiveHeaderFragments)
        if (lowered.find(fragment) != std::string::npos) return true;
    return false;
}

// Form feed and vertical tab are accepted beyond JSON's own whitespace, so a value that follows
// them is still masked.
bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The length of the key name of `keys` starting at `p` and closed by a quote, or 0.
std::size_t keyNameAt(std::string_view body, std::size_t p, std::span<const std::string_view> keys) {
    for (const auto key : keys) {
        // The closing quote must follow directly, so "token" does not match "tokenType". The
        // bounds check also keeps the comparison below inside the body.
        if (p + key.size() >= body.size() || body[p + key.size()] != '"') continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) same = lower(body[p + i]) == lower(key[i]);
        if (same) return key.size();
    }
    return 0;
}

std::size_t sensitiveNameAt(std::string_view body, std::size_t p, std::span<const std::string_view> extraKeys) {
    if (const auto n = keyNameAt(body, p, HTTPRequestDecorator::sensitiveBodyKeys)) return n;
    return keyNameAt(body, p, extraKeys);
}

const AppLogger& gateLog() {
    static const AppLogger logger("HTTPRequestDecorator");
    return logger;
}

std::string decodingFailure() { return DecodingError("").description(); }

// A refusal body decoded by its record's reader; any decoding fault is a DecodingError.
template <class Notice>
Notice decodeNotice(const nlohmann::json& body) {
    Notice notice;
    // Only the JSON library's exceptions are converted here; a DecodingError from the reader
    // passes through unchanged.
    try {
        from_json(body, notice);
    } catch (const nlohmann::json::exception& e) {
        throw DecodingError(e.what());
    }
    return notice;
}

UpgradeRequired decodeUpgrade(const nlohmann::json& body) {
    auto notice = decodeNotice<UpgradeRequired>(body);
    // Links the notice offers the user must be https addresses with a host.
    notice.downloadUrl = PublicAppConfig::validatedURL(notice.downloadUrl).value_or("");
    // A refused link does not reject the notice: the download link becomes empty, the
    // release-notes link absent.
    if (notice.releaseNotesUrl) notice.releaseNotesUrl = PublicAppConfig::validatedURL(*notice.releaseNotesUrl);
    return notice;
}

std::string unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        std::string out;
        for (std::size_t i = 1; i + 1 < v.size(); ++i) {
            // A backslash is dropped and the next character kept, so "A\"B" in quotes becomes A"B.
            // The bound stops a backslash just before the closing quote from pulling that quote
            // in.
            if (v[i] == '\\' && i + 2 < v.size()) ++i;
            out += v[i];
        }
        return out;
    }
    return std::string(v);
}

} // namespace

void HTTPRequestDecorator::decorate(HttpRequest& request, const AppEnvironment& environment) {
    // Read once, on the first call, and reused for the life of the process; a later change to the
    // file is not seen.
    static const std::string os = currentOSName();
    decorate(request, environment, BundleInfo::main(), os);
}

void HTTPRequestDecorator::decorate(HttpRequest& request, const AppEnvironment& environment, const BundleInfo& bundle,
                                    const std::string& osName) {
    request.setHeader("X-App-Version", bundle.string("CFBundleVersion").value_or("0"));
    request.setHeader("X-App-Channel", environment.channel);
    request.setHeader("X-App-OS", osName);
}

void HTTPRequestDecorator::interceptUpgradeRequired(std::string_view body, std::optional<int> httpStatus) {
    interceptUpgradeRequired(body, httpStatus, AppState::shared());
}

void HTTPRequestDecorator::interceptUpgradeRequired(std::string_view body, std::optional<int> httpStatus,
                                                    AppState& state) {
    // A missing status compares unequal to 426, so it returns here too.
    if (httpStatus != 426) return;
    const auto document = nlohmann::json::parse(body, nullptr, false);
    const auto error = document.is_object() ? document.find("error") : document.end();
    // Unparseable text is discarded and so is not an object, which lands it here with arrays and
    // scalars. A missing or null "error" is allowed, but one of another type, such as a number, is
    // not.
    if (!document.is_object() || (error != document.end() && !error->is_null() && !error->is_string())) {
        gateLog().warning("HTTP 426 received but body unparseable (envelope decode): " + decodingFailure());
        throw HTTPInterceptionError::upgradeRequiredMalformed(decodingFailure());
    }
    const std::optional<std::string> discriminator =
        error != document.end() && error->is_string() ? std::optional(error->get<std::string>()) : std::nullopt;

    if (discriminator == "channel_closed") {
        ChannelClosed notice;
        try {
            notice = decodeNotice<ChannelClosed>(document);
        } catch (const DecodingError& e) {
            gateLog().warning("HTTP 426 channel_closed body unparseable: " + e.description());
            throw HTTPInterceptionError::upgradeRequiredMalformed(e.description());
        }
        // The state is told before the throw, since nothing after it runs, and before the notice
        // is moved into the error.
        state.reportChannelClosed(notice.channel, notice.message);
        throw HTTPInterceptionError::channelClosed(std::move(notice));
    }
    // A body without a discriminator goes on to be decoded as an upgrade notice.
    if (discriminator && *discriminator != "upgrade_required") {
        gateLog().warning("HTTP 426 received с unknown error discriminator: " + *discriminator);
        throw HTTPInterceptionError::upgradeRequiredMalformed("Unknown 426 error code: " + *discriminator);
    }
    UpgradeRequired notice;
    try {
        notice = decodeUpgrade(document);
    } catch (const DecodingError& e) {
        gateLog().warning("HTTP 426 upgrade_required body unparseable: " + e.description());
        throw HTTPInterceptionError::upgradeRequiredMalformed(e.description());
    }
    state.reportUpgradeRequired(notice);
    throw HTTPInterceptionError::upgradeRequired(std::move(notice));
}

std::map<std::string, std::string> HTTPRequestDecorator::redactHeaders(const std::map<std::string, std::string>& headers) {
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : headers) out.emplace(name, isSensitiveHeader(name) ? "***" : value);
    return out;
}

HttpHeaders HTTPRequestDecorator::redactHeaders(const HttpHeaders& headers) {
    HttpHeaders out;
    // Keeps the order of the headers and any repeated names, which the map form cannot hold.
    for (const auto& [name, value] : headers) out.emplace_back(name, isSensitiveHeader(name) ? "***" : value);
    return out;
}

std::string HTTPRequestDecorator::redactBody(std::string_view body) { return redactBody(body, {}); }

std::string HTTPRequestDecorator::redactBody(std::string_view body, std::span<const std::string_view> extraKeys) {
    std::string out;
    out.reserve(body.size());
    std::size_t copied = 0; // body[0, copied) is in `out`
    std::size_t p = 0;
    while ((p = body.find('"', p)) != std::string_view::npos) {
        // Any quote may open a key name, so each one found is tested; the colon check below rules
        // out a matching string that is not a key.
        const std::size_t nameLength = sensitiveNameAt(body, p + 1, extraKeys);
        if (nameLength == 0) {
            ++p;
            continue;
        }
        std::size_t q = p + 1 + nameLength + 1; // after the closing quote of the name
        while (q < body.size() && isJsonSpace(body[q])) ++q;
        if (q >= body.size() || body[q] != ':') {
            ++p;
            continue;
        }
        ++q;
        while (q < body.size() && isJsonSpace(body[q])) ++q;
        // Only string values are masked. For a number, null or object the scan moves on by one
        // character, so a sensitive key nested inside that object is still found.
        if (q >= body.size() || body[q] != '"') {
            ++p;
            continue;
        }
        // The string value, escapes included.
        std::size_t end = q + 1;
        while (end < body.size() && body[end] != '"') end += body[end] == '\\' ? 2 : 1;
        // An unterminated value: no later match can close either.
        if (end >= body.size()) break;
        // For {"token": "ab"} the name's quote is at 1 and the value's at 10: the first 10
        // characters are copied, the mask is added, and the scan resumes at 14, past the closing
        // quote.
        out.append(body.substr(copied, q - copied));
        out += "\"***\"";
        copied = p = end + 1;
    }
    // Copies what follows the last masked value, or the whole body when nothing matched.
    out.append(body.substr(copied));
    return out;
}

std::string HTTPRequestDecorator::currentOSName() {
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        auto name = osName(file);
        // "Linux" is also what osName returns for a missing or nameless file, so it sends the loop
        // on to the second path.
        if (name != "Linux") return name;
    }
    return "Linux";
}

std::string HTTPRequestDecorator::osName(const std::filesystem::path& osRelease) {
    std::ifstream in(osRelease);
    std::string line;
    while (std::getline(in, line)) {
        // The prefix is 12 characters long, which is where the value is cut below.
        if (!line.starts_with("PRETTY_NAME=")) continue;
        auto value = unquote(text::trimWhitespace(std::string_view(line).substr(12)));
        // A header value carries no line breaks or other control characters.
        std::erase_if(value, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
        // A value left empty after cleaning is passed over, and the search goes on to later lines.
        if (!value.empty()) return value;
    }
    return "Linux";
}

std::string describeHeaders(const std::map<std::string, std::string>& headers) {
    // An empty dictionary prints as "[:]", which sets it apart from an empty list. Values are
    // printed as given; masking belongs to redactHeaders.
    if (headers.empty()) return "[:]";
    std::string out = "[";
    for (const auto& [name, value] : headers) {
        // Beyond the opening bracket, any length means an entry is already written and needs a
        // separator.
        if (out.size() > 1) out += ", ";
        out += "\"" + name + "\": \"" + value + "\"";
    }
    return out + "]";
}

} // namespace kelvora
