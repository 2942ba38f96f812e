#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/Uuid.h"

namespace kelvora {

// The two ways a stored record keeps a list in one text field.
class ListEncoding {
public:
    // JSON array of upper-case UUID texts, compact, in list order; the empty list is "[]".
    static std::string encodeUuidJsonArray(const std::vector<Uuid>& ids);
    // Any failure (not JSON, not an array, one element that is not a UUID text) gives the
    // empty list: there is no partial result.
    static std::vector<Uuid> decodeUuidJsonArray(std::string_view raw);

    // Upper-case UUID texts joined by ","; the empty list is stored as no value.
    static std::optional<std::string> encodeCommaSeparatedUuids(const std::vector<Uuid>& ids);
    // Split at ",", pieces trimmed of blanks (not line breaks); pieces that are not UUIDs are
    // skipped; order and duplicates kept; no value reads as the empty list.
    static std::vector<Uuid> decodeCommaSeparatedUuids(const std::optional<std::string>& raw);

    // Names trimmed of blanks (not line breaks), empty ones dropped, joined by ","; no value
    // when none remains.
    static std::optional<std::string> encodeCommaSeparatedNames(const std::vector<std::string>& names);
    static std::vector<std::string> decodeCommaSeparatedNames(const std::optional<std::string>& raw);
};

} // namespace kelvora
