/*
 * Fetches a JSON feed over HTTP and picks the newest build offered to one channel. The factory
 * checks the address and parses the running build number before it creates an updater. A probe
 * then sends the request and hands a 200 body to the evaluation, which does no network work of its
 * own. Failures on this path come back as a failed outcome with a detail text, and the probe logs
 * a warning for them.
 */
#include "backend/FeedUpdater.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "config/AppEnvironment.h"
#include "config/BundleInfo.h"
#include "platform/http/HttpClient.h"
#include "platform/http/UrlBuilder.h"
#include "support/JsonFields.h"

namespace kelvora {

// The HTTP client is kept by reference, so it must outlive the updater.
FeedUpdater::FeedUpdater(std::string feedURL, std::string channel, std::int64_t currentBuild, HttpClient& http,
                         AppLogger logger)
    : feedURL_(std::move(feedURL)), channel_(std::move(channel)), currentBuild_(currentBuild), http_(http),
      logger_(std::move(logger)) {}

bool FeedUpdater::isAcceptableFeedURL(std::string_view url, bool production) {
    const auto parts = parseAbsoluteURL(url);
    if (!parts || parts->host.empty()) return false;
    if (parts->scheme == "https") return true;
    // Plain http passes only for a loopback host outside production; other schemes are refused.
    return !production && parts->scheme == "http" && HttpClient::isLoopbackHost(parts->host);
}

namespace {
UpdateCheckOutcome failed(std::string detail) {
    return {UpdateCheckOutcome::Kind::failed, std::nullopt, std::move(detail)};
}
} // namespace

UpdateCheckOutcome FeedUpdater::evaluate(std::string_view feed) const {
    using namespace jsonfields;
    // Parsing runs with exceptions off, so bad JSON yields a discarded value that the next line
    // turns into a failed outcome.
    const auto j = nlohmann::json::parse(feed, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return failed("The update feed is not a JSON object.");
    const auto items = j.find("items");
    if (items == j.end() || !items->is_array()) return failed("The update feed has no item list.");
    std::optional<std::int64_t> bestBuild;
    std::optional<AvailableUpdate> best;
    for (const auto& item : *items) {
        const auto channel = readKey<std::string>(item, "channel").value;
        const auto build = readKey<std::int64_t>(item, "build").value;
        const auto version = readKey<std::string>(item, "version").value;
        // One incomplete item fails the whole feed, even if it belongs to another channel or
        // follows a usable update.
        if (!channel || !build || !version) return failed("An update feed item lacks its channel, build or version.");
        // With build 10 running and builds 12, 15 and 14 on our channel, 12 is taken, 15 replaces
        // it and 14 is skipped. On equal builds the first item stays.
        if (*channel != channel_ || *build <= currentBuild_ || (bestBuild && *build <= *bestBuild)) continue;
        std::optional<std::string> notes = readKey<std::string>(item, "releaseNotesURL").value;
        if (notes) {
            const auto parts = parseAbsoluteURL(*notes);
            // A bad link costs only the link; the update itself is still offered.
            if (!parts || parts->scheme != "https" || parts->host.empty()) notes.reset();
        }
        bestBuild = *build;
        best = AvailableUpdate{*version, notes};
    }
    if (!best) return {UpdateCheckOutcome::Kind::noUpdate, std::nullopt, {}};
    return {UpdateCheckOutcome::Kind::updateFound, best, {}};
}

UpdateCheckOutcome FeedUpdater::probe(std::stop_token stop) {
    HttpRequest request;
    request.url = feedURL_;
    request.timeout = std::chrono::seconds(60);
    request.setHeader("Accept", "application/json");
    // Caps the answer at 1 MiB.
    request.maxResponseBytes = 1024 * 1024;
    try {
        const auto response = http_.send(request, std::move(stop));
        if (response.statusCode != 200) {
            logger_.warning("Update feed answered HTTP " + std::to_string(response.statusCode));
            return failed("The update feed answered HTTP " + std::to_string(response.statusCode) + ".");
        }
        auto outcome = evaluate(response.body);
        if (outcome.kind == UpdateCheckOutcome::Kind::failed) logger_.warning("Update feed unusable: " + outcome.detail);
        // A failed evaluation is returned as it is, so the caller sees the same detail that was
        // logged.
        return outcome;
    } catch (const std::exception& e) {
        logger_.warning(std::string("Update feed unreachable: ") + e.what());
        return failed(e.what());
    }
}

std::shared_ptr<Updater> FeedUpdater::fromEnvironment(const AppEnvironment& environment, const BundleInfo& bundle,
                                                      HttpClient& http, AppLogger logger) {
    const char* url = std::getenv(feedURLVariable);
    // An unset variable and an empty one both mean no feed, and neither logs anything.
    if (!url || !*url) return std::make_shared<NullUpdater>();
    if (!isAcceptableFeedURL(url, environment.isProduction)) {
        logger.warning(std::string("Update feed refused (https only") +
                       (environment.isProduction ? "" : ", or a loopback address") + ")");
        return std::make_shared<NullUpdater>();
    }
    std::int64_t build = 0;
    if (const auto text = bundle.string("CFBundleVersion")) {
        try {
            std::size_t used = 0;
            build = std::stoll(*text, &used);
            // stoll stops at the first character it can't use: "12b" gives 12 with `used` at 2 of
            // 3, so the build falls back to 0. With 0, any positive build in the feed counts as
            // newer.
            if (used != text->size()) build = 0;
        } catch (const std::exception&) {
            build = 0;
        }
    }
    return std::make_shared<FeedUpdater>(url, environment.channel, build, http, std::move(logger));
}

} // namespace kelvora
