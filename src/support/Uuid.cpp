/*
 * Converts identifiers between 16 raw bytes and the 36-character text form, and makes random ones.
 * Parsing and formatting share one layout: 32 hex digits with hyphens at text positions 8, 13, 18
 * and 23, which lie before bytes 4, 6, 8 and 10.
 */
#include "support/Uuid.h"

#include "support/DecodingError.h"
#include "support/SecureRandom.h"

namespace kelvora {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string format(const std::array<std::uint8_t, 16>& b, const char* digits) {
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        // High half first: the byte 0xE6 gives digits[14] and digits[6], so "E6".
        out.push_back(digits[b[i] >> 4]);
        out.push_back(digits[b[i] & 0xF]);
    }
    return out;
}
} // namespace

Uuid Uuid::generate() {
    std::array<std::uint8_t, 16> b{};
    SecureRandom::fill(b.data(), b.size());
    // The upper four bits of byte 6 hold the version, so 0xAB becomes 0x4B.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 hold the variant, binary 10, so 0xFF becomes 0xBF.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    return Uuid(b);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    // This check also keeps text[i + 1] below in bounds. The digit groups have 8, 4, 4, 4 and 12
    // characters, all even, so a pair never straddles a hyphen and exactly 16 bytes are filled.
    if (text.size() != 36) return std::nullopt;
    std::array<std::uint8_t, 16> b{};
    std::size_t j = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int hi = hexValue(text[i]);
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        b[j++] = static_cast<std::uint8_t>(hi << 4 | lo);
        i += 2;
    }
    return Uuid(b);
}

Uuid Uuid::fromString(std::string_view text) {
    if (auto u = parse(text)) return *u;
    throw DecodingError("Invalid identifier: " + std::string(text), "not an identifier: " + std::string(text));
}

std::string Uuid::toString() const { return format(bytes_, "0123456789ABCDEF"); }
std::string Uuid::toLowerString() const { return format(bytes_, "0123456789abcdef"); }

bool Uuid::isNil() const {
    for (auto v : bytes_)
        if (v != 0) return false;
    return true;
}

} // namespace kelvora
