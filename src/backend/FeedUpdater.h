#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/UpdateAvailabilityCoordinator.h"
#include "support/AppLogger.h"

namespace kelvora {

struct AppEnvironment;
class BundleInfo;
class HttpClient;

// Reads a JSON update feed and offers the highest build of our channel above our own:
//   {"items": [{"channel": "stable", "build": 12, "version": "1.4", "releaseNotesURL": "https://…"}]}
// A feed that cannot be fetched or read changes nothing. Release-notes links other than https
// are dropped. It only reads: nothing is downloaded or installed.
class FeedUpdater final : public Updater {
public:
    FeedUpdater(std::string feedURL, std::string channel, std::int64_t currentBuild, HttpClient& http,
                AppLogger logger = AppLogger("UpdateAvailability"));

    UpdateCheckOutcome probe(std::stop_token stop) override;

    // The outcome for a feed document (JSON text).
    UpdateCheckOutcome evaluate(std::string_view feed) const;

    static constexpr const char* feedURLVariable = "KELVORA_UPDATE_FEED_URL";
    // The updater for this build: a FeedUpdater when KELVORA_UPDATE_FEED_URL names an https feed
    // (or a loopback one outside production), else a NullUpdater (after a WARN line for a
    // refused address).
    static std::shared_ptr<Updater> fromEnvironment(const AppEnvironment& environment, const BundleInfo& bundle,
                                                    HttpClient& http, AppLogger logger = AppLogger("UpdateAvailability"));
    // Whether the feed may be read from `url`.
    static bool isAcceptableFeedURL(std::string_view url, bool production);

private:
    std::string feedURL_;
    std::string channel_;
    std::int64_t currentBuild_;
    HttpClient& http_;
    AppLogger logger_;
};

} // namespace kelvora
