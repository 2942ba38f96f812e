#pragma once

#include "support/KelvoraError.h"

namespace kelvora {

// An image that could not be made, decoded or encoded. what() is the user-facing description.
class ImageError : public KelvoraError {
public:
    enum class Case {
        creationFailed,  // no memory for the pixels, or an impossible size
        decodingFailed,  // bytes that decoded before no longer do
        encodingFailed,
    };

    explicit ImageError(Case c);
    Case errorCase() const { return case_; }

private:
    Case case_;
};

} // namespace kelvora
