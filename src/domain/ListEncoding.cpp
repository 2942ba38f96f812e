/*
 * Converts lists of UUIDs and names to and from the single text a record stores. The JSON form is
 * all or nothing on reading, while the comma-separated form drops the pieces it cannot use. Both
 * comma decoders share one splitter and trim each piece themselves.
 */
#include "domain/ListEncoding.h"

#include <nlohmann/json.hpp>

#include "support/Text.h"

namespace kelvora {

namespace {
// Returns views into the given text, which must outlive them. Pieces are not trimmed, so "a,, b"
// gives "a" and " b".
std::vector<std::string_view> nonEmptyPieces(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // Equality is allowed for text ending in a comma: "a," leaves start at 2, the size, where the
    // search finds nothing and the loop ends.
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const auto end = comma == std::string_view::npos ? text.size() : comma;
        if (end > start) out.push_back(text.substr(start, end - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}
} // namespace

std::string ListEncoding::encodeUuidJsonArray(const std::vector<Uuid>& ids) {
    std::string out = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) out += ',';
        out += '"' + ids[i].toString() + '"';
    }
    return out + "]";
}

std::vector<Uuid> ListEncoding::decodeUuidJsonArray(std::string_view raw) {
    // With exceptions off, malformed text gives a discarded value, which is not an array and so
    // fails the next check.
    const auto json = nlohmann::json::parse(raw, nullptr, /*allow_exceptions=*/false);
    if (!json.is_array()) return {};
    std::vector<Uuid> out;
    out.reserve(json.size());
    for (const auto& element : json) {
        if (!element.is_string()) return {};
        const auto id = Uuid::parse(element.get_ref<const std::string&>());
        // Returning here also throws away the ids already collected.
        if (!id) return {};
        out.push_back(*id);
    }
    return out;
}

std::optional<std::string> ListEncoding::encodeCommaSeparatedUuids(const std::vector<Uuid>& ids) {
    if (ids.empty()) return std::nullopt;
    std::string out;
    for (const auto& id : ids) {
        // Works as a first-element test because a UUID text is never empty.
        if (!out.empty()) out += ',';
        out += id.toString();
    }
    return out;
}

std::vector<Uuid> ListEncoding::decodeCommaSeparatedUuids(const std::optional<std::string>& raw) {
    if (!raw) return {};
    std::vector<Uuid> out;
    for (const auto piece : nonEmptyPieces(*raw))
        if (const auto id = Uuid::parse(text::trimWhitespace(piece))) out.push_back(*id);
    return out;
}

std::optional<std::string> ListEncoding::encodeCommaSeparatedNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) {
        const auto trimmed = text::trimWhitespace(name);
        if (trimmed.empty()) continue;
        // Tests the output and not the position, so a dropped leading name leaves no stray comma:
        // " ", "a", "b" becomes "a,b".
        if (!out.empty()) out += ',';
        out += trimmed;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::vector<std::string> ListEncoding::decodeCommaSeparatedNames(const std::optional<std::string>& raw) {
    if (!raw) return {};
    std::vector<std::string> out;
    for (const auto piece : nonEmptyPieces(*raw)) {
        auto trimmed = text::trimWhitespace(piece);
        if (!trimmed.empty()) out.push_back(std::move(trimmed));
    }
    return out;
}

} // namespace kelvora
