#pragma once

#include <optional>
#include <string>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The upload state of one session; unique by session.
struct SessionUploadState {
    Uuid sessionId{};
    std::string statusRaw{};
    std::optional<std::string> reason{};
    TimePoint updatedAt{};

    friend bool operator==(const SessionUploadState&, const SessionUploadState&) = default;
};

} // namespace kelvora
