#pragma once

#include <string>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The record of a deleted notes topic; unique by application and topic.
struct AuthoringNotesTombstoneEntity {
    Uuid appId{};
    std::string topic{};
    Uuid lastServerId{};
    TimePoint deletedAt{};

    // The declared defaults: new random identifiers and the clock's now.
    explicit AuthoringNotesTombstoneEntity(const Clock& clock = Clock::system())
        : appId(Uuid::generate()), lastServerId(Uuid::generate()), deletedAt(clock.now()) {}

    friend bool operator==(const AuthoringNotesTombstoneEntity&, const AuthoringNotesTombstoneEntity&) = default;
};

} // namespace kelvora
