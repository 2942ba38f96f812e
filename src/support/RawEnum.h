#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvora {

// Enumerations with raw strings. An enumeration specialises RawEnum with its cases in
// declaration order and their raw texts:
//
//   template <> struct RawEnum<AppMode> {
//       static constexpr std::array cases{std::pair{AppMode::local, std::string_view("local")}, …};
//   };
//
// and is then named by toRaw(), parsed by fromRaw<E>() (exact match; unmatched text gives
// nothing, the caller applies its documented fallback) and listed by enumCases<E>().
template <class E>
struct RawEnum;

template <class E>
concept RawEnumType = requires { RawEnum<E>::cases; };

template <RawEnumType E>
constexpr std::string_view toRaw(E value) {
    for (const auto& [e, raw] : RawEnum<E>::cases)
        if (e == value) return raw;
    return {};
}

template <RawEnumType E>
constexpr std::optional<E> fromRaw(std::string_view raw) {
    for (const auto& [e, text] : RawEnum<E>::cases)
        if (text == raw) return e;
    return std::nullopt;
}

template <RawEnumType E>
constexpr auto enumCases() {
    constexpr auto& table = RawEnum<E>::cases;
    std::array<E, table.size()> out{};
    for (std::size_t i = 0; i < table.size(); ++i) out[i] = table[i].first;
    return out;
}

} // namespace kelvora
