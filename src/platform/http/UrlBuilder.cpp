/*
 * Checks a base address with libcurl, then builds a longer address from it by plain text
 * appending. The constructor cuts the base into path, query and fragment, the appending methods
 * encode new pieces onto the first two, and url joins the three again. Appending order is
 * therefore the order in the result, and the base's own text is never re-encoded.
 */
#include "platform/http/UrlBuilder.h"


#include <curl/curl.h>

#include "platform/http/UrlError.h"
#include "support/Text.h"

namespace kelvora {

namespace {

[[noreturn]] void refuse() { throw UrlError(UrlErrorCode::badURL, describe(UrlErrorCode::badURL)); }

} // namespace

std::optional<UrlParts> parseAbsoluteURL(std::string_view text) {
    // The explicit length 4 keeps the leading NUL in the search set. An embedded NUL must be
    // refused here, as c_str below would otherwise let libcurl judge only the text before it.
    if (text.empty() || text.find_first_of(std::string_view("\0\r\n ", 4)) != std::string_view::npos) return std::nullopt;
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<UrlParts> out;
    // With flags 0 libcurl guesses no scheme, so "example.com/x" is refused.
    if (curl_url_set(u, CURLUPART_URL, std::string(text).c_str(), 0) == CURLUE_OK) {
        out.emplace();
        char* part = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
            out->scheme = text::lowercased(part);
            curl_free(part);
        }
        // libcurl reads "https:///path" as host "path"; an empty authority has no host.
        const auto authority = text.find("://");
        const bool emptyAuthority = authority != std::string_view::npos &&
                                    (authority + 3 == text.size() || text[authority + 3] == '/');
        if (!emptyAuthority && curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
            out->host = text::lowercased(part);
            curl_free(part);
        }
    }
    curl_url_cleanup(u);
    return out;
}

UrlBuilder::UrlBuilder(std::string base) {
    if (!parseAbsoluteURL(base)) refuse();
    if (const auto hash = base.find('#'); hash != std::string::npos) {
        fragment_ = base.substr(hash);
        base.resize(hash);
    }
    if (const auto question = base.find('?'); question != std::string::npos) {
        query_ = base.substr(question + 1);
        base.resize(question);
    }
    path_ = std::move(base);
}

// Expects raw text: a "%" is encoded too, so "%20" would become "%2520".
std::string UrlBuilder::percentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so that bytes from 0x80 up give a valid index into hex: 0xC3 becomes "%C3".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

UrlBuilder& UrlBuilder::appendingPathSegment(std::string_view segment) {
    // Encoding wouldn't disarm "..", since dots stay as they are. The check precedes any change,
    // so a refused segment leaves path_ untouched.
    if (segment.empty() || segment == "." || segment == "..") refuse();
    if (path_.empty() || path_.back() != '/') path_ += '/';
    path_ += percentEncode(segment);
    return *this;
}

UrlBuilder& UrlBuilder::appendingPath(std::string_view path) {
    std::size_t start = 0;
    for (;;) {
        const auto slash = path.find('/', start);
        // A leading, trailing or doubled "/" yields an empty segment and is refused; segments
        // before it have already been appended by then.
        appendingPathSegment(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return *this;
}

UrlBuilder& UrlBuilder::addingQueryItem(std::string_view name, std::string_view value) {
    if (name.empty()) refuse();
    if (!query_.empty()) query_ += '&';
    query_ += percentEncode(name) + "=" + percentEncode(value);
    return *this;
}

std::string UrlBuilder::url() const {
    std::string out = path_;
    // An empty query writes no "?", so a base ending in a bare "?" loses it.
    if (!query_.empty()) out += "?" + query_;
    return out + fragment_;
}

} // namespace kelvora
