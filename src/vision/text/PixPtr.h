#pragma once

#include <memory>

struct Pix;

namespace kelvora {

// Owns a Leptonica image; the deleter is defined where Leptonica is included.
struct PixDeleter {
    void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

} // namespace kelvora
