#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora {

// The scheme and host (both lower-cased; an IPv6 host in brackets) of an absolute URL as
// libcurl reads it.
struct UrlParts {
    std::string scheme;
    std::string host;
};
// Nothing when the text is not an absolute URL with a scheme.
std::optional<UrlParts> parseAbsoluteURL(std::string_view text);

// Builds a request address from a base URL text. Path pieces are appended to the base's path
// as the base is written (a "/" is put between them only when the base does not end with one);
// every segment and query item is percent-encoded by RFC 3986 (only letters, digits and
// "-._~" stay as they are, so "+" becomes %2B and "/" inside a segment %2F). A segment that is
// empty, "." or ".." is refused, so outside text can never climb out of the path.
// Throws UrlError(badURL) for a refused piece or a base that is not an absolute URL.
class UrlBuilder {
public:
    explicit UrlBuilder(std::string base);

    // One segment: everything in it is encoded, "/" included.
    UrlBuilder& appendingPathSegment(std::string_view segment);
    // A fixed relative path such as "api/v1/public/maintenance": split at "/", each segment
    // appended as by appendingPathSegment.
    UrlBuilder& appendingPath(std::string_view path);
    // Adds "name=value" to the query, after any query of the base.
    UrlBuilder& addingQueryItem(std::string_view name, std::string_view value);

    std::string url() const;

    // RFC 3986 encoding of every byte but the unreserved characters.
    static std::string percentEncode(std::string_view text);

private:
    std::string path_;
    std::string query_;
    std::string fragment_;
};

} // namespace kelvora
