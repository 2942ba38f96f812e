/*
 * Defines a 16-byte identifier as a plain value that can be copied, compared, ordered and hashed.
 * Ordering goes byte by byte from the first, which is also the order of the upper-case texts. The
 * std::hash specialization makes it usable as a key in unordered containers.
 */
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// 128-bit identifier. Written upper-case ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
// read in any case.
class Uuid {
public:
    Uuid() = default; // the nil identifier
    explicit Uuid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

    // A random version-4 identifier.
    static Uuid generate();
    static std::optional<Uuid> parse(std::string_view text);
    // Throws KelvoraError on malformed text.
    static Uuid fromString(std::string_view text);

    std::string toString() const;
    std::string toLowerString() const;
    bool isNil() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    friend auto operator<=>(const Uuid&, const Uuid&) = default;
    friend bool operator==(const Uuid&, const Uuid&) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace kelvora

template <>
struct std::hash<kelvora::Uuid> {
    std::size_t operator()(const kelvora::Uuid& u) const noexcept {
        std::uint64_t a = 0, b = 0;
        for (int i = 0; i < 8; ++i) a = (a << 8) | u.bytes()[i];
        for (int i = 8; i < 16; ++i) b = (b << 8) | u.bytes()[i];
        // Multiplying one half makes the halves count differently. A bare a ^ b would give 0
        // whenever both are equal, and the same result when they are swapped.
        return std::hash<std::uint64_t>{}(a ^ (b * 0x9E3779B97F4A7C15ULL));
    }
};
