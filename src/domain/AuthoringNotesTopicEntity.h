/*
 * Holds one notes topic as plain data, compared field by field.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// One authoring-notes topic of an application; unique by application and topic.
struct AuthoringNotesTopicEntity {
    // Random by default, so two default-built topics differ until the caller sets the application.
    Uuid appId = Uuid::generate();
    std::string topic{};
    std::string kind = "general";
    std::string topicDescription{};
    std::string notes{};
    std::int64_t size = 0;
    // Absent until set: no clock is read here, so a new topic carries no time.
    std::optional<TimePoint> updatedAt{};
    std::optional<std::string> updatedBy{};
    std::optional<std::string> ownerID{};
    std::optional<Uuid> serverId{};
    std::optional<TimePoint> pendingPushSince{};
    std::optional<Uuid> pendingPushId{};
    std::optional<TimePoint> lastServerSyncAt{};

    friend bool operator==(const AuthoringNotesTopicEntity&, const AuthoringNotesTopicEntity&) = default;
};

} // namespace kelvora
