/*
 * Draws random bytes from OpenSSL through fill, on which bytes, hex and uniform are built, so a
 * generator failure surfaces from them as CryptoError too.
 */
#include "support/SecureRandom.h"

#include <limits>
#include <openssl/rand.h>

#include "support/CryptoError.h"

namespace kelvora {

void SecureRandom::fill(std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // RAND_bytes takes an int count, so a large request goes out in pieces of at most 1048576
        // bytes; 2500000 bytes take three calls, the last for 402848.
        const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
        if (RAND_bytes(data, chunk) != 1) throw CryptoError("Secure random generator failed.");
        data += chunk;
        size -= static_cast<std::size_t>(chunk);
    }
}

std::vector<std::uint8_t> SecureRandom::bytes(std::size_t size) {
    std::vector<std::uint8_t> out(size);
    fill(out.data(), out.size());
    return out;
}

std::string SecureRandom::hex(std::size_t size) {
    static const char* digits = "0123456789abcdef";
    auto b = bytes(size);
    std::string out;
    out.reserve(size * 2);
    for (auto v : b) {
        out.push_back(digits[v >> 4]);
        out.push_back(digits[v & 0xF]);
    }
    return out;
}

std::uint64_t SecureRandom::uniform(std::uint64_t bound) {
    if (bound <= 1) return 0;
    // Rejection sampling avoids modulo bias.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % bound;
    // limit is a multiple of bound, so below it every remainder is equally likely. For bound 10
    // the six highest 64-bit values are drawn again.
    for (;;) {
        std::uint64_t v = 0;
        fill(reinterpret_cast<std::uint8_t*>(&v), sizeof v);
        if (v < limit) return v % bound;
    }
}

} // namespace kelvora
