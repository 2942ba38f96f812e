/*
 * Pins down the rules and texts of the notes model that need no storage: valid slugs, error
 * payloads and messages, the unpushed-edit flag, default settings, timestamps and the short forms
 * used in logs. Most checks compare exact strings or limits, so a change of wording or of a limit
 * has to be made here as well.
 */
#include <gtest/gtest.h>

#include "notes/AuthoringNotesModel.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

// A slug has 1 to 128 characters from lowercase letters, digits and hyphens and must not start
// with a hyphen. Trailing and doubled hyphens are allowed; accented letters are not.
TEST(AuthoringNotesModelTest, SlugRule) {
    const struct {
        std::string slug;
        bool valid;
    } cases[] = {
        {"checkout-flow", true},  {"a", true},         {"2fa", true},           {"a-", true},
        {"a--b", true},           {std::string(128, 'x'), true},
        {"", false},              {"-a", false},       {"Checkout", false},     {"checkout_flow", false},
        {"checkout.flow", false}, {"a b", false},      {"caf\xC3\xA9", false},  {"a/b", false},
        {std::string(129, 'x'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(AuthoringNotesTopic::isValidTopicSlug(c.slug), c.valid) << c.slug;
}

TEST(AuthoringNotesModelTest, ErrorsCarryTheirPayloadAndText) {
    const auto large = AuthoringNotesError::topicTooLarge(32769, 32768);
    EXPECT_EQ(large.errorCase(), AuthoringNotesError::Case::topicTooLarge);
    EXPECT_STREQ(large.what(), "This topic is 32769 bytes — over the 32768-byte limit. Condense it or split it into "
                               "narrower topics.");
    const auto many = AuthoringNotesError::tooManyTopics(500);
    EXPECT_EQ(many.limit(), 500);
    EXPECT_STREQ(many.what(), "This application already has 500 notes topics — the maximum. Delete a stale topic "
                              "before adding a new one.");
    const auto bad = AuthoringNotesError::invalidTopicSlug("Bad Slug");
    EXPECT_EQ(bad.slug(), "Bad Slug");
    EXPECT_EQ(bad.errorDescription(), "'Bad Slug' is not a valid topic name. Use lowercase letters, digits and hyphens, "
                                      "for example 'checkout-flow'.");
    // Equality covers the payload as well as the case: two invalid-slug errors with different
    // slugs differ.
    EXPECT_EQ(bad, AuthoringNotesError::invalidTopicSlug("Bad Slug"));
    EXPECT_FALSE(bad == AuthoringNotesError::invalidTopicSlug("bad"));
}

// A push identifier alone does not make an edit. The epoch is a default time but still a present
// value, so the flag must test for presence and not for a nonzero time.
TEST(AuthoringNotesModelTest, UnpushedEditFollowsPendingPushSinceOnly) {
    AuthoringNotesTopic topic;
    topic.pendingPushId = Uuid::generate();
    EXPECT_FALSE(topic.hasUnpushedEdit());
    topic.pendingPushSince = TimePoint{};
    EXPECT_TRUE(topic.hasUnpushedEdit());
}

TEST(AuthoringNotesModelTest, DefaultSettings) {
    const auto id = Uuid::generate();
    EXPECT_EQ(AuthoringNotesAppSettings::defaults(id), (AuthoringNotesAppSettings{id, "en", 32768, 500}));
}

// Absent, empty and unreadable text all give no value instead of an exception. The form without
// fractions is accepted for reading, while writing keeps the milliseconds.
TEST(AuthoringNotesModelTest, TimestampsWriteFractionsAndReadBothForms) {
    const auto t = *parseIso8601("2024-03-05T07:08:09.123Z");
    EXPECT_EQ(formatNotesTimestamp(t), "2024-03-05T07:08:09.123Z");
    EXPECT_EQ(formatNotesTimestamp(std::nullopt), std::nullopt);
    EXPECT_EQ(parseNotesTimestamp(std::string("2024-03-05T07:08:09.123Z")), t);
    EXPECT_EQ(parseNotesTimestamp(std::string("2024-03-05T07:08:09Z")), *parseIso8601("2024-03-05T07:08:09Z"));
    EXPECT_EQ(parseNotesTimestamp(std::string("")), std::nullopt);
    EXPECT_EQ(parseNotesTimestamp(std::string("yesterday")), std::nullopt);
    EXPECT_EQ(parseNotesTimestamp(std::nullopt), std::nullopt);
}

TEST(AuthoringNotesModelTest, LogPieces) {
    // Parsed from lowercase but printed in uppercase; the short form is the first eight
    // characters.
    const auto id = Uuid::fromString("0a1b2c3d-0000-4000-8000-000000000000");
    EXPECT_EQ(notesIdText(id), "0A1B2C3D-0000-4000-8000-000000000000");
    EXPECT_EQ(shortNotesId(id), "0A1B2C3D");
    EXPECT_EQ(shortNotesId(std::nullopt), "nil");
    EXPECT_EQ(notesLogList({}), "[]");
    EXPECT_EQ(notesLogList({"a", "b"}), "[a,b]");
    // The list shows at most twelve entries: of fourteen, t0 to t11 are printed and the other two
    // become a count.
    std::vector<std::string> fourteen;
    for (int i = 0; i < 14; ++i) fourteen.push_back(std::string("t").append(std::to_string(i)));
    EXPECT_EQ(notesLogList(fourteen), "[t0,t1,t2,t3,t4,t5,t6,t7,t8,t9,t10,t11,+2 more]");
}

} // namespace
} // namespace kelvora
