#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// An organization's label for sessions. Unique by id; names may repeat.
struct SessionTag {
    Uuid id{};
    Uuid orgId{};
    std::string name{};
    std::string color{}; // six hexadecimal digits, as a rule after "#"
    std::optional<std::string> createdBy{};
    TimePoint createdAt{};
    TimePoint updatedAt{};

    SessionTag() = default;
    SessionTag(Uuid id, Uuid orgId, std::string name, std::string color, std::optional<std::string> createdBy,
               TimePoint createdAt, TimePoint updatedAt);

    // NFC, lower-cased, diacritics folded, whitespace runs collapsed to one blank, trimmed.
    static std::string normalize(const std::optional<std::string_view>& text);

    // Red, green and blue of `color` once "#" and blanks are trimmed from both ends; nothing
    // (the chip shows gray) unless exactly six characters remain that start a hexadecimal number.
    static std::optional<std::array<std::uint8_t, 3>> rgb(std::string_view color);

    friend bool operator==(const SessionTag&, const SessionTag&) = default;
};

} // namespace kelvora
