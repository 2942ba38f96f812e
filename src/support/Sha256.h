#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kelvora {

// Incremental SHA-256 over OpenSSL EVP.
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* data, std::size_t size);
    void update(std::string_view data) { update(data.data(), data.size()); }
    Digest finish();

    static Digest digest(std::string_view data);
    static std::string hex(std::string_view data);
    static std::string toHex(const Digest& d);
    // Streams the file; throws KelvoraError when it cannot be read.
    static std::string hexOfFile(const std::filesystem::path& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kelvora
