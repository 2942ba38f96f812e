#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvora {

// Random access to the bytes of a file or of an archive entry, for readers that only need
// a few ranges of a large input.
class RandomAccessSource {
public:
    virtual ~RandomAccessSource() = default;
    virtual std::uint64_t size() const = 0;
    // The `length` bytes at `offset`; throws a KelvoraError when they cannot be read.
    virtual std::string readAt(std::uint64_t offset, std::size_t length) = 0;
};

} // namespace kelvora
