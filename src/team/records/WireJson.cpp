/*
 * Reads URL and header fields of the artifact API's bodies, adding checks that a plain string
 * lookup does not make. Both URL readers fetch the text first and pass it through the same check.
 */
#include "team/records/WireJson.h"

#include <cctype>

namespace kelvora::wire {

namespace {
bool isAbsoluteUrl(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    // Rejects spaces and control characters up to 0x20 anywhere in the text. The cast keeps bytes
    // from 0x80 up from turning negative where char is signed, which would reject them too.
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20) return false;
    return true;
}

std::string checkedUrl(std::string text, const char* key) {
    if (!isAbsoluteUrl(text)) throw DecodingError(std::string("\"") + key + "\" is not an absolute URL");
    return text;
}
} // namespace

std::string requiredUrl(const nlohmann::json& j, const char* key) {
    return checkedUrl(jsonfields::requiredKey<std::string>(j, key), key);
}

std::optional<std::string> optionalUrl(const nlohmann::json& j, const char* key) {
    auto text = jsonfields::optionalKey<std::string>(j, key);
    if (!text) return std::nullopt;
    return checkedUrl(std::move(*text), key);
}

// An empty object gives an empty map, distinct from none; a single value that is not a string
// fails the whole field.
std::optional<std::map<std::string, std::string>> optionalHeaders(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (!it->is_object()) throw DecodingError(std::string("wrong type for key \"") + key + "\"");
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : it->items()) {
        if (!value.is_string()) throw DecodingError(std::string("wrong type in \"") + key + "\"");
        out.emplace(name, value.get<std::string>());
    }
    return out;
}

} // namespace kelvora::wire
