/*
 * Gives API requests lookups by name, builds JSON, error and empty replies, and converts between
 * form text and name-value maps. A missing name and an empty value look the same to callers, as
 * both come back as an empty string.
 */
#include "ApiTypes.h"

#include <cctype>

#include <nlohmann/json.hpp>

namespace kelvora::backend {

namespace {
// The match is exact, including case, so callers must spell names as the map holds them.
std::string lookup(const std::map<std::string, std::string>& map, std::string_view key) {
    auto it = map.find(std::string(key));
    return it == map.end() ? std::string() : it->second;
}
} // namespace

std::string ApiRequest::header(std::string_view name) const { return lookup(headers, name); }
std::string ApiRequest::queryValue(std::string_view name) const { return lookup(query, name); }
std::string ApiRequest::param(std::string_view name) const { return lookup(params, name); }

ApiReply ApiReply::json(int status, std::string body) {
    ApiReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

ApiReply ApiReply::error(int status, std::string_view code, std::string_view message) {
    nlohmann::json j = {{"errorCode", code}, {"message", message}};
    // dump throws on text that isn't valid UTF-8, so code and message must be.
    return json(status, j.dump());
}

ApiReply ApiReply::empty(int status) {
    ApiReply r;
    r.status = status;
    r.contentType.clear();
    return r;
}

} // namespace kelvora::backend

namespace kelvora::backend {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns "a%2Fb+c" into "a/b c": 2 * 16 + 15 = 47, the slash. A percent sign without two hex digits
// after it stays as it is, so "100%" is unchanged.
std::string percentDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}
} // namespace

// Splits on & and = before decoding, so an encoded %26 or %3D stays part of its value. Empty pairs
// are skipped.
std::map<std::string, std::string> parseFormText(std::string_view text) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i <= text.size()) {
        std::size_t j = text.find('&', i);
        if (j == std::string_view::npos) j = text.size();
        const auto pair = text.substr(i, j - i);
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            // Without an equals sign eq is npos and the whole pair is the name, with an empty
            // value.
            const auto name = percentDecode(pair.substr(0, eq));
            const auto value = eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1));
            out.emplace(name, value); // the first of repeated names wins
        }
        i = j + 1;
    }
    return out;
}

std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 from being negative, which isalnum and the index
    // into hex need: 0xC3 gives 12 and 3, so "%C3".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace kelvora::backend
