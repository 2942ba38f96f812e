#pragma once

#include <vector>

#include "domain/SessionTag.h"

namespace kelvora {

class SessionTagRepositoryProtocol {
public:
    virtual ~SessionTagRepositoryProtocol() = default;
    // Every tag, by name in the localized order (case-insensitive).
    virtual std::vector<SessionTag> fetchAll() const = 0;
};

} // namespace kelvora
