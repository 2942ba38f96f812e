#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace kelvora {

// Raw names of the script model's enumerations. Each enumeration specialises
// ScriptEnumTraits with its cases in declaration order and their raw names; the
// functions below are the one path by which every such enumeration is named and parsed.
template <class E>
struct ScriptEnumTraits;

template <class E>
concept ScriptEnum = requires(E e) {
    { ScriptEnumTraits<E>::allCases() } -> std::convertible_to<std::span<const E>>;
    { ScriptEnumTraits<E>::rawName(e) } -> std::convertible_to<std::string_view>;
};

template <ScriptEnum E>
std::span<const E> allCases() {
    return ScriptEnumTraits<E>::allCases();
}

template <ScriptEnum E>
std::string_view toRaw(E value) {
    return ScriptEnumTraits<E>::rawName(value);
}

// Exact, case-sensitive match against the raw names; any other text gives nothing.
template <ScriptEnum E>
std::optional<E> fromRaw(std::string_view raw) {
    for (E e : ScriptEnumTraits<E>::allCases())
        if (ScriptEnumTraits<E>::rawName(e) == raw) return e;
    return std::nullopt;
}

} // namespace kelvora
