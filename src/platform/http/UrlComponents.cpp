/*
 * Splits an absolute URL into its components by text alone, refusing malformed input, and puts
 * them together again. parse first checks the characters and escapes of the whole text, then cuts
 * from the outside in: scheme, fragment, query, authority, path. The components stay
 * percent-encoded as written; only queryItems decodes, and text joins the stored pieces without
 * encoding anything.
 */
#include "platform/http/UrlComponents.h"

#include <cctype>

namespace kelvora {

namespace {

// The cast matters: the ctype functions are undefined for negative values, which a plain char may
// hold.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Only for characters isHex accepts; 'F' gives 'f' - 'a' + 10 = 15.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return (std::tolower(static_cast<unsigned char>(c)) - 'a') + 10;
}

// Printable ASCII other than space and the characters RFC 3986 never allows unescaped.
bool isAllowedCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
    return c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' && c != '{' && c != '|' && c != '}';
}

bool isSchemeValid(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

} // namespace

// "%41" becomes 4 * 16 + 1 = 65, "A". A "%" without two hex digits after it fails the whole text,
// and "+" stays a plus, not a space.
std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
        out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
    }
    return out;
}

std::optional<UrlComponents> UrlComponents::parse(std::string_view text) {
    for (char c : text)
        if (!isAllowedCharacter(c) && c != '#') return std::nullopt;
    // Only the success counts here; the decoded text is thrown away, because decoding before the
    // split could turn "%2F" or "%3F" into a delimiter.
    if (!percentDecode(text)) return std::nullopt; // a broken escape

    UrlComponents u;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // The scheme's colon must come before any of these, so a relative reference such as "a/b:c" is
    // refused.
    const auto firstDelimiter = text.find_first_of("/?#");
    if (firstDelimiter != std::string_view::npos && firstDelimiter < colon) return std::nullopt;
    u.scheme = std::string(text.substr(0, colon));
    if (!isSchemeValid(u.scheme)) return std::nullopt;
    std::string_view rest = text.substr(colon + 1);

    // Cut before the query, since a fragment may contain "?": "a:b?c#d?e" gives fragment "d?e",
    // query "c" and path "b".
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        u.fragment = std::string(rest.substr(hash + 1));
        if (u.fragment->find('#') != std::string::npos) return std::nullopt;
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        u.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        // The last "@" separates, so "a@b@h" has user info "a@b" and host "h".
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
            u.userInfo = std::string(authority.substr(0, at));
            authority = authority.substr(at + 1);
        }
        std::string_view host = authority;
        std::string_view port;
        // A bracketed IPv6 host has colons of its own, so a port is looked for only after the "]":
        // "[::1]:80" gives "[::1]" and 80.
        if (authority.starts_with('[')) {
            const auto close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            host = authority.substr(0, close + 1);
            const auto after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':') return std::nullopt;
                port = after.substr(1);
            }
        } else if (const auto pc = authority.rfind(':'); pc != std::string_view::npos) {
            host = authority.substr(0, pc);
            port = authority.substr(pc + 1);
        }
        if (host.find_first_of("[]") != std::string_view::npos && !host.starts_with('[')) return std::nullopt;
        u.host = std::string(host);
        // "h:" counts as no port. Five digits at most keep value within 99999, so the int can't
        // overflow before the range check.
        if (!port.empty()) {
            if (port.size() > 5) return std::nullopt;
            int value = 0;
            for (char c : port) {
                if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
                value = value * 10 + (c - '0');
            }
            if (value > 65535) return std::nullopt;
            u.port = value;
        }
    }
    u.path = std::string(rest);
    if (u.path.find_first_of("[]") != std::string::npos) return std::nullopt;
    return u;
}

std::vector<UrlComponents::QueryItem> UrlComponents::queryItems() const {
    std::vector<QueryItem> items;
    // Otherwise the loop would return one item with an empty name for an empty query.
    if (!query || query->empty()) return items;
    std::string_view q = *query;
    while (true) {
        const auto amp = q.find('&');
        const std::string_view piece = q.substr(0, amp);
        QueryItem item;
        // The split comes before decoding, so an escaped "%26" or "%3D" stays data. Only the first
        // "=" counts: "a=b=c" gives name "a" and value "b=c". A piece with a broken escape is kept
        // as written.
        const auto eq = piece.find('=');
        item.name = percentDecode(piece.substr(0, eq)).value_or(std::string(piece.substr(0, eq)));
        if (eq != std::string_view::npos)
            item.value = percentDecode(piece.substr(eq + 1)).value_or(std::string(piece.substr(eq + 1)));
        items.push_back(std::move(item));
        if (amp == std::string_view::npos) break;
        q = q.substr(amp + 1);
    }
    return items;
}

std::string UrlComponents::text() const {
    std::string out = scheme + ":";
    // User info and port belong to the authority, so they are written only when there is a host.
    if (host) {
        out += "//";
        if (userInfo) out += *userInfo + "@";
        out += *host;
        if (port) out += ":" + std::to_string(*port);
    }
    out += path;
    // Tests presence, not content: a query that is present but empty still writes its "?".
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
}

} // namespace kelvora
