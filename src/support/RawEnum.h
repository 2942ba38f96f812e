#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvora {

// Enumerations stored and coded by raw strings. An enumeration opts in by specialising
// RawEnumTraits with a constexpr table `values` of {case, raw string} pairs in declaration
// order; toRaw, fromRaw and allCases then work on it. Matching is exact and case-sensitive.
template <class E>
struct RawEnumTraits;

template <class E>
concept RawEnum = requires { RawEnumTraits<E>::values; };

template <RawEnum E>
constexpr std::string_view toRaw(E value) {
    for (const auto& [v, raw] : RawEnumTraits<E>::values)
        if (v == value) return raw;
    return {};
}

// The case whose raw string equals `raw` exactly, or nullopt.
template <RawEnum E>
constexpr std::optional<E> fromRaw(std::string_view raw) {
    for (const auto& [v, r] : RawEnumTraits<E>::values)
        if (r == raw) return v;
    return std::nullopt;
}

// Reads a stored raw field: unmatched or absent text gives `fallback`.
template <RawEnum E>
constexpr E fromRaw(std::string_view raw, E fallback) {
    return fromRaw<E>(raw).value_or(fallback);
}

template <RawEnum E>
constexpr auto allCases() {
    constexpr auto& table = RawEnumTraits<E>::values;
    std::array<E, table.size()> out{};
    for (std::size_t i = 0; i < table.size(); ++i) out[i] = table[i].first;
    return out;
}

} // namespace kelvora
