#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "connector/server/ConnectorRunSessionMap.h"
#include "support/UserDefaults.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

class ConnectorRunSessionMapTest : public ::testing::Test {
protected:
    std::string stored(const Uuid& run) const {
        return defaults.value(ConnectorRunSessionMap::key)->at(run.toString()).get<std::string>();
    }
    std::int64_t nowSeconds() const {
        return std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count();
    }

    UserDefaults defaults;
    ManualClock clock;
    ConnectorRunSessionMap map{defaults, clock};
    Uuid run = Uuid::generate();
    Uuid session = Uuid::generate();
};

TEST_F(ConnectorRunSessionMapTest, RecordsOnceAndReplacesForANewSession) {
    map.record(run, session);
    const std::string first = stored(run);
    EXPECT_EQ(first, session.toString() + "|" + std::to_string(nowSeconds()));
    clock.advance(90s);
    map.record(run, session);
    EXPECT_EQ(stored(run), first);
    EXPECT_EQ(map.sessionId(run), session);

    const Uuid other = Uuid::generate();
    map.record(run, other);
    EXPECT_EQ(stored(run), other.toString() + "|" + std::to_string(nowSeconds()));
    EXPECT_EQ(map.sessionId(run), other);
    EXPECT_FALSE(map.sessionId(Uuid::generate()));
}

TEST_F(ConnectorRunSessionMapTest, KeepsTheTwoHundredNewest) {
    const Uuid oldest = Uuid::generate();
    map.record(oldest, session);
    for (int i = 0; i < 199; ++i) {
        clock.advance(1s);
        map.record(Uuid::generate(), session);
    }
    EXPECT_EQ(defaults.value(ConnectorRunSessionMap::key)->size(), 200u);
    clock.advance(1s);
    map.record(run, session);
    EXPECT_EQ(defaults.value(ConnectorRunSessionMap::key)->size(), 200u);
    EXPECT_FALSE(map.sessionId(oldest));
    EXPECT_EQ(map.sessionId(run), session);
}

TEST_F(ConnectorRunSessionMapTest, DropsEntriesOlderThanThirtyDaysKeepingTheBoundary) {
    const auto now = nowSeconds();
    const Uuid atCutoff = Uuid::generate(), tooOld = Uuid::generate(), bare = Uuid::generate(),
               badTime = Uuid::generate(), lower = Uuid::generate();
    nlohmann::json entries = {
        {atCutoff.toString(), session.toString() + "|" + std::to_string(now - 2'592'000)},
        {tooOld.toString(), session.toString() + "|" + std::to_string(now - 31 * 86'400)},
        {bare.toString(), session.toString()},
        {badTime.toString(), session.toString() + "|soon"},
        {lower.toString(), session.toLowerString() + "||" + std::to_string(now)},
    };
    defaults.setValue(ConnectorRunSessionMap::key, entries);
    // Reading never prunes; a lower-case session id reads, empty pieces are skipped.
    EXPECT_EQ(map.sessionId(bare), session);
    EXPECT_EQ(map.sessionId(lower), session);
    map.record(run, session);
    EXPECT_EQ(map.sessionId(atCutoff), session);
    EXPECT_FALSE(map.sessionId(tooOld));
    EXPECT_FALSE(map.sessionId(bare));
    EXPECT_FALSE(map.sessionId(badTime));
    EXPECT_EQ(map.sessionId(lower), session);
}

TEST_F(ConnectorRunSessionMapTest, AStoredValueOfTheWrongFormReadsAsEmptyAndIsReplaced) {
    for (const auto& wrong : {nlohmann::json("text"), nlohmann::json{{"a", 1}}, nlohmann::json::array()}) {
        defaults.setValue(ConnectorRunSessionMap::key, wrong);
        EXPECT_FALSE(map.sessionId(run));
        map.record(run, session);
        EXPECT_EQ(map.sessionId(run), session);
        EXPECT_EQ(defaults.value(ConnectorRunSessionMap::key)->size(), 1u);
    }
    defaults.setValue(ConnectorRunSessionMap::key, {{run.toString(), "not-a-uuid|5"}});
    EXPECT_FALSE(map.sessionId(run));
}

} // namespace
} // namespace kelvora
