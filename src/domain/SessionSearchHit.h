#pragma once

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// A session found by the search, with its creation time.
struct SessionSearchHit {
    Uuid id{};
    TimePoint createdAt{};

    friend bool operator==(const SessionSearchHit&, const SessionSearchHit&) = default;
};

} // namespace kelvora
