#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvora {

// The CRC-32 of gzip (reflected polynomial 0xEDB88320, initial value and final complement
// 0xFFFFFFFF). Tables are built once, on first use; eight bytes are folded per step.
class Crc32 {
public:
    void update(const void* data, std::size_t size);
    void update(std::string_view data) { update(data.data(), data.size()); }
    // The checksum of the bytes so far; the checksum of no bytes is 0.
    std::uint32_t value() const { return ~state_; }

    static std::uint32_t of(std::string_view data) {
        Crc32 crc;
        crc.update(data);
        return crc.value();
    }

private:
    std::uint32_t state_ = 0xFFFFFFFFu;
};

} // namespace kelvora
