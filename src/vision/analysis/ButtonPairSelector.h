#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace kelvora::ButtonPairSelector {

// One occurrence of a label: its centre in screenshot pixels.
struct Candidate {
    std::int64_t centerX = 0;
    std::int64_t centerY = 0;

    bool operator==(const Candidate&) const = default;
};

struct Pair {
    std::size_t firstIndex = 0;
    std::size_t secondIndex = 0;
    std::int64_t sameLevelCount = 0;  // two or more: the screen is ambiguous
    bool operator==(const Pair&) const = default;
};

struct NoPair {
    // The smallest vertical distance of the compared pairs; none when no pair was compared.
    std::optional<std::int64_t> nearestDistance;
    bool operator==(const NoPair&) const = default;
};

using Selection = std::variant<Pair, NoPair>;

// The occurrences of two labels that stand most nearly on one level, within `tolerance` pixels
// (inclusive). Pure; safe on any thread.
Selection selectPair(const std::vector<Candidate>& first, const std::vector<Candidate>& second, std::int64_t tolerance);

} // namespace kelvora::ButtonPairSelector
