#pragma once

#include <cstdint>
#include <string>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The notes settings of one application; unique by application.
struct AuthoringNotesAppSettingsEntity {
    Uuid appId{};
    std::string language = "en";
    std::int64_t maxBytesPerTopic = 32768;
    std::int64_t maxTopics = 500;
    std::int64_t syncedNotesRevision = 0;
    std::int64_t seenNotesRevision = 0;
    TimePoint updatedAt{};

    // The declared defaults: a new random application id and the clock's now.
    explicit AuthoringNotesAppSettingsEntity(const Clock& clock = Clock::system())
        : appId(Uuid::generate()), updatedAt(clock.now()) {}

    friend bool operator==(const AuthoringNotesAppSettingsEntity&, const AuthoringNotesAppSettingsEntity&) = default;
};

} // namespace kelvora
