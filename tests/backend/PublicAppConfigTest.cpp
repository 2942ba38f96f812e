/*
 * Checks how a set of public links is decoded from JSON, which addresses are kept, and how the
 * store caches the result in UserDefaults. A wrong overall shape throws DecodingError, while a
 * single bad link is merely left out. On load the store turns an unreadable cache into the empty
 * config and a warning, so its callers see no exception.
 */
#include "backend/PublicConfigStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DecodingError.h"
#include "support/UserDefaults.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

TEST(PublicAppConfigTest, DecodingJudgesEachLinkAlone) {
    const auto config = PublicAppConfig::decode(std::string_view(R"({"links":{
        "demo_video":" https://kelvora.app/demo\n",
        "quick_start":42,
        "youtube":"HTTPS://video.example/k",
        "x":"http://x.example/k",
        "community":"mailto:team@kelvora.app",
        "other":"https://ignored.example"},"version":3})"));
    // The leading space and the trailing newline are trimmed before the address is judged.
    EXPECT_EQ(config.demoVideo, "https://kelvora.app/demo");
    // A number costs only this field; the links around it still decode.
    EXPECT_EQ(config.quickStart, std::nullopt);
    EXPECT_EQ(config.youtube, "HTTPS://video.example/k");
    EXPECT_EQ(config.x, std::nullopt);
    EXPECT_EQ(config.community, std::nullopt);

    // The links object may be empty, but it must be there and must be an object.
    EXPECT_TRUE(PublicAppConfig::decode(std::string_view(R"({"links":{}})")).isEmpty());
    for (const char* bad : {"{}", "[]", R"({"links":null})", R"({"links":[]})", "not json"})
        EXPECT_THROW(PublicAppConfig::decode(std::string_view(bad)), DecodingError) << bad;
}

TEST(PublicAppConfigTest, OnlyHttpsAddressesWithAHostAreKept) {
    // The scheme is compared without regard to case, yet the kept text retains its spelling, as in
    // HtTpS. The last two https rows are refused because the host between the slashes is empty.
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"https://kelvora.app/guide", "https://kelvora.app/guide"},
        {"  https://kelvora.app  ", "https://kelvora.app"},
        {"HtTpS://kelvora.app", "HtTpS://kelvora.app"},
        {"http://kelvora.app", std::nullopt},
        {"mailto:a@b.c", std::nullopt},
        {"kelvora.app/guide", std::nullopt},
        {"https://", std::nullopt},
        {"https:///path", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& [text, expected] : rows) EXPECT_EQ(PublicAppConfig::validatedURL(text), expected) << text;
}

TEST(PublicAppConfigTest, StoreRoundTripsAndSurvivesABadCache) {
    UserDefaults defaults;
    const PublicConfigStore store(defaults);
    testing::LogCapture log;
    // With nothing cached yet the result is the empty config, and this is not worth a warning, as
    // the empty log further down confirms.
    EXPECT_EQ(store.load(), PublicAppConfig::empty());

    PublicAppConfig config;
    config.demoVideo = "https://kelvora.app/demo";
    config.community = "https://chat.example/kelvora";
    store.save(config);
    EXPECT_EQ(store.load(), config);
    // A second store over the same defaults finds the config, so it lives there and not in the
    // store object.
    EXPECT_EQ(PublicConfigStore(defaults).load(), config);

    store.save(PublicAppConfig::empty());
    // Saving an empty config writes an empty links object and does not remove the key, so the next
    // load decodes it normally.
    EXPECT_EQ(nlohmann::json::parse(*defaults.string(PublicConfigStore::defaultKey)), nlohmann::json::parse(R"({"links":{}})"));
    EXPECT_EQ(store.load(), PublicAppConfig::empty());
    EXPECT_TRUE(log.messages("WARN", "PublicConfigStore").empty());

    defaults.setString(PublicConfigStore::defaultKey, "{not json");
    EXPECT_EQ(store.load(), PublicAppConfig::empty());
    EXPECT_EQ(log.messages("WARN", "PublicConfigStore"),
              std::vector<std::string>{"Cached public config could not be decoded — ignoring it"});
    EXPECT_EQ(defaults.string(PublicConfigStore::defaultKey), "{not json"); // kept until the next save
}

} // namespace
} // namespace kelvora
