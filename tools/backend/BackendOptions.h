#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kelvora {
class Clock;
}

namespace kelvora::backend {

struct BackendOptions {
    std::filesystem::path dataFolder;
    std::uint16_t port = 0; // 0: chosen by the system
    std::string clientId = "kelvora-local.apps.googleusercontent.com";
    bool noTeam = false; // new users get no organization
    std::chrono::seconds accessTokenLifetime{3600};
    std::chrono::seconds refreshTokenLifetime{30 * 24 * 3600};
    std::chrono::seconds idTokenLifetime{3600};
    std::chrono::seconds authorizationCodeLifetime{60};
    std::optional<std::int64_t> minVersion; // X-App-Version below it gets 426
    std::int64_t latestVersion = 1;
    std::string downloadUrl = "https://kelvora.app/download";
    std::optional<std::string> closedChannel;
    std::optional<std::filesystem::path> maintenanceFile;
    std::optional<std::filesystem::path> publicConfigFile;
    int eventsPerMinute = 600;
    std::int64_t maxNotesBytesPerTopic = 16384;
    std::int64_t maxNotesTopics = 20;
    bool quiet = false; // no request log lines
    bool journalContent = false; // the journal keeps each request's query and body (tests)
    int feedbackPerDay = 20; // feedback reports accepted per user and day
    std::optional<std::filesystem::path> updateFeedFile; // served at api/v1/public/update-feed
    Clock* clock = nullptr; // the system clock when null
};

} // namespace kelvora::backend
