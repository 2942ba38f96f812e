/*
 * Reads the backend's sync feed over plain HTTP as a signed-in member and checks how it pages.
 * Records come from a seeded fixture or from API writes, and a reply carries them in ten lists
 * beside hasMore, nextSince and syncTimestamp. A reader passes nextSince back as since until
 * hasMore is false, then keeps syncTimestamp for its next pull. Moving the harness clock by hand
 * shows that these stamps follow writes, not elapsed time.
 */
#include <gtest/gtest.h>

#include <set>

#include "BackendHarness.h"
#include "support/DateTime.h"
#include "support/Uuid.h"

namespace kelvora::backend::testing {
namespace {

using nlohmann::json;

const char* const kLists[] = {"applications", "testCases",  "testFileInfos", "presets",     "testSessions",
                              "changeRecords", "testSuites", "testPlans",     "sessionTags", "notesRevisions"};

// Both arrays are present even at a count of 0, and records hold just a name or title.
// fixtureOf(400, 600) makes 1,000 records.
json fixtureOf(int applications, int testCases) {
    json fixture = {{"applications", json::array()}, {"testCases", json::array()}};
    for (int i = 0; i < applications; ++i) fixture["applications"].push_back({{"appName", "App " + std::to_string(i)}});
    for (int i = 0; i < testCases; ++i) fixture["testCases"].push_back({{"title", "Case " + std::to_string(i)}});
    return fixture;
}

class SyncFeedTest : public ::testing::Test {
protected:
    json page(const std::string& query) {
        const auto reply = backend.get("/api/v1/sync?" + query, member.accessToken);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json();
    }
    static std::size_t recordCount(const json& p) {
        std::size_t n = 0;
        // Indexing a const json by an absent key is undefined, so a reply must carry each list,
        // even when empty.
        for (const char* list : kLists) n += p[list].size();
        return n;
    }
    void seedIntoTeam(const json& fixture) {
        json f = fixture;
        // Naming the member's own organization puts the records where the member's token can read
        // them.
        f["organization"] = {{"id", member.orgId}};
        f["users"] = {{{"email", "member@kelvora.local"}}};
        backend.server().seed(f.dump());
    }

    BackendHarness backend;
    BackendHarness::Member member = backend.seedMember();
};

TEST_F(SyncFeedTest, PagingSeesEveryRecordOnceWhileOthersWrite) {
    seedIntoTeam(fixtureOf(400, 600));
    std::set<std::string> seen;
    std::optional<std::string> since;
    int pages = 0, written = 0;
    std::string lastSyncTimestamp;
    while (true) {
        const json p = page("limit=97" + (since ? "&since=" + *since : std::string()));
        ++pages;
        ASSERT_LE(recordCount(p), 97u);
        for (const char* list : kLists)
            for (const auto& r : p[list]) {
                // The list name is part of the key, so equal ids in two lists don't count as a
                // repeat.
                const std::string key = std::string(list) + ":" + r["id"].get<std::string>();
                EXPECT_TRUE(seen.insert(key).second) << key;
            }
        lastSyncTimestamp = p["syncTimestamp"];
        if (!p.value("hasMore", false)) break;
        // The cursor moves forward.
        ASSERT_TRUE(p.contains("nextSince"));
        // Compared as instants and strictly: a cursor that stood still would return the same page
        // again.
        if (since) {
            EXPECT_GT(*parseIso8601(p["nextSince"].get<std::string>()), *parseIso8601(*since));
        }
        since = p["nextSince"].get<std::string>();
        // Someone writes between pages.
        if (written < 5) {
            ++written;
            // The write comes after this page's cursor was issued, so it must turn up on a later
            // page.
            ASSERT_EQ(backend.send("POST", "/api/v1/test-cases", {{"title", "Meanwhile " + std::to_string(written)}},
                                   member.accessToken)
                          .status,
                      201);
        }
        // Ends the test if the feed never reports its end.
        ASSERT_LT(pages, 100);
    }
    // 1,000 seeded, 5 written (each with its change record).
    EXPECT_EQ(seen.size(), 1000u + 5u + 5u);
    // Ten pages of 97 hold 970 records, so 1,000 seeded ones need at least 11.
    EXPECT_GE(pages, 11);

    // Resuming from the final timestamp yields nothing new, however much time has passed.
    backend.clock().advance(std::chrono::minutes(30));
    const json after = page("limit=50&since=" + lastSyncTimestamp);
    EXPECT_EQ(recordCount(after), 0u);
    EXPECT_EQ(after["hasMore"], false);
    EXPECT_EQ(after["syncTimestamp"], lastSyncTimestamp);
}

TEST_F(SyncFeedTest, LimitCountsEveryListAndAStampIsNeverSplit) {
    // Each create takes one stamp for the record and its change record.
    for (int i = 0; i < 3; ++i)
        backend.send("POST", "/api/v1/applications", {{"appName", std::string("A").append(std::to_string(i))}}, member.accessToken);
    const json first = page("limit=3");
    // Six records share three stamps, two to a stamp. Stopping at 3 would split the second pair,
    // so the page runs over to 4 and leaves 2.
    EXPECT_EQ(first["applications"].size(), 2u);
    EXPECT_EQ(first["changeRecords"].size(), 2u);
    EXPECT_EQ(first["hasMore"], true);
    for (const char* list : kLists) EXPECT_TRUE(first.contains(list)) << list;
    const json rest = page("limit=3&since=" + first["nextSince"].get<std::string>());
    EXPECT_EQ(recordCount(rest), 2u);
    EXPECT_EQ(rest["hasMore"], false);
    EXPECT_FALSE(rest.contains("nextSince") && rest["nextSince"] == first["nextSince"]);
}

TEST_F(SyncFeedTest, SinceAcceptsOffsetsAndRejectsGarbage) {
    seedIntoTeam(fixtureOf(3, 0));
    const json all = page("limit=10");
    ASSERT_EQ(all["applications"].size(), 3u);
    // The first record's stamp, written with a +02:00 offset, is the same instant.
    const json first = page("limit=1");
    const auto stamp = *parseIso8601(first["nextSince"].get<std::string>());
    // For a stamp of 10:00Z this builds 12:00+02:00. The plus is sent as %2B because a bare one in
    // a query can be read as a space.
    std::string shifted = formatIso8601(stamp + std::chrono::hours(2), true);
    shifted.replace(shifted.size() - 1, 1, "%2B02:00");
    const json viaOffset = page("limit=10&since=" + shifted);
    // since is exclusive: the first record is left out and two of three remain.
    EXPECT_EQ(viaOffset["applications"].size(), 2u);

    EXPECT_EQ(backend.get("/api/v1/sync?since=yesterday", member.accessToken).status, 400);
    EXPECT_EQ(backend.get("/api/v1/sync?limit=0", member.accessToken).status, 400);
    EXPECT_EQ(backend.get("/api/v1/sync?limit=ten", member.accessToken).status, 400);
    // An empty since is a full pull.
    EXPECT_EQ(page("limit=10&since=")["applications"].size(), 3u);
}

TEST_F(SyncFeedTest, SyncTimestampIsTheLastStampNotTheWallClock) {
    backend.send("POST", "/api/v1/applications", {{"appName", "A"}}, member.accessToken);
    const json p = page("limit=10");
    backend.clock().advance(std::chrono::minutes(30));
    const json later = page("limit=10");
    EXPECT_EQ(later["syncTimestamp"], p["syncTimestamp"]);
    EXPECT_EQ(p["nextSince"], p["syncTimestamp"]);
}

TEST(SeedTest, SeedsTenThousandRecordsInOneTeam) {
    BackendHarness backend;
    const auto seeded = backend.server().seed(fixtureOf(100, 9900).dump());
    const auto member = backend.signIn(seeded.userIds.front(), seeded.orgId);
    const json p = backend.get("/api/v1/sync?limit=1000", member.accessToken).json();
    // The limit covers both lists together, so the first page takes 1,000 of the 10,000.
    EXPECT_EQ(p["applications"].size() + p["testCases"].size(), 1000u);
    EXPECT_EQ(p["hasMore"], true);
}

} // namespace
} // namespace kelvora::backend::testing
