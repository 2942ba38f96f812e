/*
 * Turns the backend's JSON into the set of public links and back again. Text is parsed first and
 * then handed to the overload that checks the structure. A wrong root or links object throws,
 * while a bad single link is merely left out. Decoding and encoding walk the same key table, so
 * both sides agree on the names.
 */
#include "backend/PublicAppConfig.h"

#include <array>

#include <nlohmann/json.hpp>

#include "support/DecodingError.h"
#include "platform/http/UrlBuilder.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using Member = std::optional<std::string> PublicAppConfig::*;
// Pairs each JSON key with the member that holds it. A further link needs a row here, or it is
// neither read nor written, and a term in isEmpty.
constexpr std::array<std::pair<const char*, Member>, 5> linkMembers{{
    {"demo_video", &PublicAppConfig::demoVideo},
    {"quick_start", &PublicAppConfig::quickStart},
    {"youtube", &PublicAppConfig::youtube},
    {"x", &PublicAppConfig::x},
    {"community", &PublicAppConfig::community},
}};

} // namespace

std::optional<std::string> PublicAppConfig::validatedURL(std::string_view text) {
    std::string trimmed = text::trimWhitespaceAndNewlines(text);
    const auto parts = parseAbsoluteURL(trimmed);
    if (!parts || parts->scheme != "https" || parts->host.empty()) return std::nullopt;
    return trimmed;
}

PublicAppConfig PublicAppConfig::decode(const nlohmann::json& document) {
    if (!document.is_object()) throw DecodingError("the public configuration is not an object");
    const auto links = document.find("links");
    if (links == document.end() || !links->is_object()) throw DecodingError("\"links\" is missing or not an object");
    PublicAppConfig config;
    for (const auto& [key, member] : linkMembers) {
        const auto it = links->find(key);
        // The is_string test has to come first, because get_ref throws on a value of another type,
        // such as null.
        if (it != links->end() && it->is_string()) config.*member = validatedURL(it->get_ref<const std::string&>());
    }
    return config;
}

PublicAppConfig PublicAppConfig::decode(std::string_view jsonText) {
    // The false argument turns off parse exceptions, so bad text comes back as a discarded value
    // and can be reported as a DecodingError.
    auto document = nlohmann::json::parse(jsonText, nullptr, false);
    if (document.is_discarded()) throw DecodingError("the public configuration is not JSON");
    return decode(document);
}

nlohmann::json PublicAppConfig::encode() const {
    auto links = nlohmann::json::object();
    for (const auto& [key, member] : linkMembers)
        if (this->*member) links[key] = *(this->*member);
    return nlohmann::json{{"links", std::move(links)}};
}

} // namespace kelvora
