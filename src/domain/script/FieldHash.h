/*
 * Folds each visited field into one running seed, so the hash covers exactly the fields that
 * forEachField lists and depends on their order.
 */
#pragma once

// Hashing of a record over every field its forEachField visits. Include only from sources.
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>

namespace kelvora {

class FieldHash {
public:
    template <class Record>
    static std::size_t of(const Record& record) {
        std::size_t seed = 0;
        Record::forEachField(record, [&seed](const char*, const auto& field) { mixField(seed, field); });
        return seed;
    }

private:
    // The shifted seed makes order count, so swapping two fields' values normally changes the
    // hash. Unsigned overflow simply wraps.
    static void mix(std::size_t& seed, std::size_t h) { seed ^= h + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2); }

    template <class T>
    static void mixField(std::size_t& seed, const T& v) {
        if constexpr (std::is_enum_v<T>) mix(seed, std::hash<std::underlying_type_t<T>>{}(static_cast<std::underlying_type_t<T>>(v)));
        else mix(seed, std::hash<T>{}(v));
    }
    template <class T>
    static void mixField(std::size_t& seed, const std::optional<T>& v) {
        // Presence is mixed in first, so an optional holding 0 adds two values and an empty one
        // adds one.
        mix(seed, v.has_value());
        if (v) mixField(seed, *v);
    }
};

} // namespace kelvora
