#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora {

// An absolute URL taken apart (RFC 3986): scheme, optional authority (user info, host,
// port), path, optional query and fragment, each kept as written. Text with spaces,
// control or non-ASCII characters, or a broken percent escape does not parse.
struct UrlComponents {
    struct QueryItem {
        std::string name;                 // percent-decoded
        std::optional<std::string> value; // percent-decoded; nothing when the item has no "="
    };

    std::string scheme;
    std::optional<std::string> userInfo;
    std::optional<std::string> host; // present when the URL has an authority
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;    // without the "?"
    std::optional<std::string> fragment; // without the "#"

    static std::optional<UrlComponents> parse(std::string_view text);

    // The items of the query split at "&" and at the first "="; "+" stays a plus sign.
    std::vector<QueryItem> queryItems() const;
    // The URL written back from its parts.
    std::string text() const;
};

// Percent-decodes `text`; nothing when an escape is broken.
std::optional<std::string> percentDecode(std::string_view text);

} // namespace kelvora
