/*
 * Turns two forms of incoming URL into an invitation ID with an optional e-mail. parse() takes the
 * ID from the query and, at the first failed check, gives up with an unknown link that keeps the
 * raw text. parseUniversalLink() takes it from the path, and its outcome moves from unparsable to
 * mismatch or invite as the checks proceed.
 */
#include "config/DeepLink.h"

#include <map>
#include <vector>

#include "support/Text.h"
#include "platform/http/UrlComponents.h"

namespace kelvora {

namespace {

DeepLink unknownDeepLink(std::string_view url) {
    DeepLink link;
    link.text = std::string(url);
    return link;
}

} // namespace

DeepLink DeepLink::parse(std::string_view url) {
    const auto parts = UrlComponents::parse(url);
    if (!parts || text::lowercased(parts->scheme) != scheme) return unknownDeepLink(url);
    if (text::lowercased(parts->host.value_or("")) != "invite") return unknownDeepLink(url);

    std::map<std::string, std::string, std::less<>> items;
    // An item without a value is passed over, so it does not block a later one of the same name.
    for (const auto& item : parts->queryItems())
        if (item.value) items.emplace(item.name, *item.value); // emplace keeps the first
    const auto idText = items.find("id");
    if (idText == items.end()) return unknownDeepLink(url);
    const auto id = Uuid::parse(idText->second);
    if (!id) return unknownDeepLink(url);

    DeepLink link;
    link.kind = Kind::invite;
    link.id = *id;
    if (const auto email = items.find("email"); email != items.end()) link.email = email->second;
    return link;
}

DeepLink::UniversalLink DeepLink::parseUniversalLink(std::string_view url) {
    UniversalLink result;
    const auto parts = UrlComponents::parse(url);
    if (!parts) return result;
    // Decoding comes before splitting, so an encoded slash separates pieces too.
    const auto path = percentDecode(parts->path);
    if (!path) return result;
    result.path = *path;

    std::vector<std::string_view> pieces;
    // The pieces are views into result.path, which must not change while they are in use.
    std::string_view rest = result.path;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const auto piece = rest.substr(0, slash);
        if (!piece.empty()) pieces.push_back(piece);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    const auto id = pieces.size() == 2 && pieces[0] == "invite" ? Uuid::parse(pieces[1]) : std::nullopt;
    if (!id) {
        result.outcome = UniversalLink::Outcome::mismatch;
        return result;
    }
    result.outcome = UniversalLink::Outcome::invite;
    result.id = *id;
    // Unlike in parse(), the first "email" item settles the matter even when it has no value.
    for (const auto& item : parts->queryItems())
        if (item.name == "email") {
            result.email = item.value;
            break;
        }
    return result;
}

} // namespace kelvora
