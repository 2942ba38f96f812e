#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvora {

// Cryptographically secure random bytes (OpenSSL RAND_bytes).
class SecureRandom {
public:
    // Throws KelvoraError when the generator fails.
    static void fill(std::uint8_t* data, std::size_t size);
    static std::vector<std::uint8_t> bytes(std::size_t size);
    // Lower-case hex of `size` random bytes.
    static std::string hex(std::size_t size);
    // Uniform in [0, bound).
    static std::uint64_t uniform(std::uint64_t bound);
};

} // namespace kelvora
