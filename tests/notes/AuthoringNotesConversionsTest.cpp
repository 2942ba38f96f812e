/*
 * Checks the conversions between the notes domain values and their stored entities, by round trips
 * for topics, settings and tombstones. It also covers updating an existing entity, where some
 * fields must be overwritten and others left alone.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "notes/AuthoringNotesConversions.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

// Fills the optional fields too and uses three different times, so a dropped field or two swapped
// timestamps would break the equality check.
AuthoringNotesTopic fullTopic() {
    const TimePoint t = TimePoint{} + 1000h;
    return AuthoringNotesTopic{Uuid::generate(), "login", "flow", "About", "body", 4, t, "user-1", "owner",
                               Uuid::generate(), t + 1s, Uuid::generate(), t + 2s};
}

TEST(AuthoringNotesConversionsTest, TopicsConvertOneToOneAndOverwriteEveryField) {
    const auto topic = fullTopic();
    auto entity = makeTopicEntity(topic);
    EXPECT_EQ(toDomain(entity), topic);

    AuthoringNotesTopic bare;
    bare.appId = Uuid::generate();
    bare.topic = "other";
    update(entity, bare);
    EXPECT_EQ(toDomain(entity), bare); // absent optionals clear the record's
    EXPECT_FALSE(entity.serverId);
    EXPECT_FALSE(entity.lastServerSyncAt);
}

// The two revisions live on the entity and are not part of the domain settings, so an update has
// to leave them alone: 3 and 5 survive both updates.
TEST(AuthoringNotesConversionsTest, SettingsKeepTheirRevisionsAndStampTheUpdate) {
    ManualClock clock;
    const auto app = Uuid::generate();
    auto entity = makeSettingsEntity(app, clock);
    EXPECT_EQ(toDomain(entity), AuthoringNotesAppSettings::defaults(app));
    EXPECT_EQ(entity.syncedNotesRevision, 0);
    EXPECT_EQ(entity.seenNotesRevision, 0);
    EXPECT_EQ(entity.updatedAt, clock.now());

    entity.syncedNotesRevision = 3;
    entity.seenNotesRevision = 5;
    // Moves the clock off the creation time; otherwise an update that skipped the stamp would go
    // unnoticed.
    clock.advance(1min);
    update(entity, AuthoringNotesAppSettings::defaults(app), clock); // equal values still stamp
    EXPECT_EQ(entity.updatedAt, clock.now());
    EXPECT_EQ(entity.syncedNotesRevision, 3);
    EXPECT_EQ(entity.seenNotesRevision, 5);
    update(entity, {app, "de", 10, 2}, clock);
    EXPECT_EQ(toDomain(entity), (AuthoringNotesAppSettings{app, "de", 10, 2}));
}

TEST(AuthoringNotesConversionsTest, Tombstones) {
    const auto app = Uuid::generate();
    const auto id = Uuid::generate();
    const TimePoint at = TimePoint{} + 5h;
    EXPECT_EQ(toDomain(makeTombstoneEntity(app, "gone", id, at)), (AuthoringNotesTombstone{app, "gone", id, at}));
}

} // namespace
} // namespace kelvora
