#pragma once

#include "support/KelvoraError.h"

namespace kelvora {

// The system's cryptography (OpenSSL) could not do what was asked.
class CryptoError : public KelvoraError {
public:
    using KelvoraError::KelvoraError;
};

} // namespace kelvora
