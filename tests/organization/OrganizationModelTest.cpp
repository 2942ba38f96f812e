/*
 * Checks the parts of the organization code that need no server: reading error bodies, user-facing
 * texts, invitation expiry, JSON decoding and the parsing and validation of invited addresses.
 * Many of the tests are tables in which a row pairs an input with its expected result, and a trace
 * message names the row when it fails. The current time and the calendar are passed in as
 * arguments, so results do not depend on the machine's clock or zone.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "domain/LocalCalendar.h"
#include "organization/InviteMembersUseCase.h"
#include "organization/OrganizationApiClient.h"
#include "organization/OrganizationApiError.h"
#include "organization/OrganizationInvitation.h"
#include "organization/OrganizationRecords.h"
#include "support/DateTime.h"
#include "support/DecodingError.h"

namespace kelvora {
namespace {

using nlohmann::json;
using Api = OrganizationApiClient;

// The message is read from the top level first and then from the nested error object; the code
// goes from errorCode to error.code and is put in upper case. An empty or non-string value counts
// as absent, so errorCode 7 falls through to the nested "C". A body that is not a JSON object
// gives neither.
TEST(OrganizationErrorBodyTest, MessageAndCodeReadersFollowTheirFallbacks) {
    const struct {
        const char* body;
        std::optional<std::string> message;
        std::optional<std::string> code;
    } rows[] = {
        {"", std::nullopt, std::nullopt},
        {"not json", std::nullopt, std::nullopt},
        {R"([{"message":"x"}])", std::nullopt, std::nullopt},
        {R"({"error":"a text","message":""})", std::nullopt, std::nullopt},
        {R"({"message":"Top","error":{"message":"Nested"}})", "Top", std::nullopt},
        {R"({"message":"","error":{"message":"Nested","code":"x_y"}})", "Nested", "X_Y"},
        {R"({"errorCode":"already_has_organization"})", std::nullopt, "ALREADY_HAS_ORGANIZATION"},
        {R"({"errorCode":"","error":{"code":"already_has_organization"}})", std::nullopt, "ALREADY_HAS_ORGANIZATION"},
        {R"({"errorCode":7,"message":3,"error":{"code":"C","message":"M"}})", "M", "C"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Api::parseErrorMessage(row.body), row.message);
        EXPECT_EQ(Api::parseErrorCode(row.body), row.code);
    }
}

// The phrase is matched without regard to case, and the name must stand between two single quotes.
// An empty pair does not end the search: in "member of '' then member of 'Second'" the result is
// "Second".
TEST(OrganizationErrorBodyTest, OrganizationNameComesFromTheFirstQuotedMemberOfPhrase) {
    const struct {
        std::optional<std::string> message;
        std::optional<std::string> name;
    } rows[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"You're already a member of 'Acme Labs'.", "Acme Labs"},
        {"ALREADY A MEMBER OF 'Big Co' and of 'Other'", "Big Co"},
        {"member of '' then member of 'Second'", "Second"},
        {"member of ''", std::nullopt},
        {"member of 'unterminated", std::nullopt},
        {"You belong to another team.", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message.value_or("<none>"));
        EXPECT_EQ(Api::extractOrganizationName(row.message), row.name);
    }
}

TEST(OrganizationApiErrorTest, DescriptionsAreTheUserFacingTexts) {
    // Begins with the full stop because it follows directly after the quoted name or the words
    // "another team". An empty name gives the same text as a missing one, so no empty quotes are
    // shown.
    const std::string leave = ". Leave that team in Settings → Organization before joining another one.";
    const struct {
        OrganizationApiError error;
        std::string text;
    } rows[] = {
        {OrganizationApiError::validationError("As sent"), "As sent"},
        {OrganizationApiError::conflict("Clash"), "Clash"},
        {OrganizationApiError::serverError(500), "Server error (500). Please try again later."},
        {OrganizationApiError::alreadyInAnotherOrg("Acme"), "You're already a member of \"Acme\"" + leave},
        {OrganizationApiError::alreadyInAnotherOrg(""), "You're already a member of another team" + leave},
        {OrganizationApiError::alreadyInAnotherOrg(std::nullopt), "You're already a member of another team" + leave},
        {OrganizationApiError::notAuthenticated(), "Not authenticated. Please sign in again."},
        {OrganizationApiError::invitationEmailMismatch(),
         "This invitation was sent to a different email address. Sign in with the correct account and try again."},
        {OrganizationApiError::rateLimited(), "Too many attempts. Please try again later."},
    };
    for (const auto& row : rows) EXPECT_EQ(row.error.errorDescription(), row.text);
}

// The identifier defaults to none, as the expiry tests do not depend on it.
OrganizationInvitation invitation(std::string status, std::string expiresAt, std::optional<Uuid> id = std::nullopt) {
    return OrganizationInvitation{id, "Ann@Example.com", std::move(status), std::move(expiresAt)};
}

// A status of "expired" in any of the three spellings decides alone, even with a date in 2099 or
// an unreadable one. Otherwise the instant must lie strictly before now, so an invitation that
// ends exactly at 10:00:00Z is still valid. Offsets are applied: 11:59:59+02:00 is 09:59:59Z and
// therefore expired. Text without a time, a zone or the T separator does not count as expired.
TEST(OrganizationInvitationTest, ExpiryReadsTheStatusFirstThenTheInstant) {
    const TimePoint now = *parseIso8601("2030-05-01T10:00:00Z");
    const struct {
        const char* status;
        const char* expiresAt;
        bool expired;
    } rows[] = {
        {"expired", "2099-01-01T00:00:00Z", true},
        {"Expired", "garbage", true},
        {"EXPIRED", "", true},
        {"PENDING", "2030-05-01T09:59:59Z", true},
        {"PENDING", "2030-05-01T10:00:00Z", false},
        {"PENDING", "2030-05-01T09:59:59.999Z", true},
        {"PENDING", "2030-05-01T12:00:00+02:00", false},
        {"PENDING", "2030-05-01T11:59:59+02:00", true},
        {"PENDING", "2030-04-01", false},
        {"PENDING", "2030-04-01T10:00:00", false},
        {"PENDING", "2030-04-01 10:00:00Z", false},
        {"PENDING", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.expiresAt);
        EXPECT_EQ(invitation(row.status, row.expiresAt).isExpired(now), row.expired);
    }
}

// Counts complete days, not dates crossed: 71 hours after 10:00 on 1 May is 09:00 on 4 May, which
// gives 2 although the date is three days later. Past, empty and date-only values give 0.
TEST(OrganizationInvitationTest, DaysLeftAreWholeCalendarDaysInTheUsersZone) {
    const LocalCalendar utc("UTC");
    const LocalCalendar berlin("Europe/Berlin");
    const TimePoint now = *parseIso8601("2030-05-01T10:00:00Z");
    // Formats the offset instant as text, because the invitation stores its expiry as a string and
    // parses it when asked.
    const auto in = [&](int hours) { return formatIso8601(now + std::chrono::hours(hours)); };
    // Berlin moves its clocks forward on 2030-03-31 (a 23-hour day).
    const TimePoint beforeChange = *parseIso8601("2030-03-29T11:00:00Z");
    const auto acrossChange = [&](int hours) { return formatIso8601(beforeChange + std::chrono::hours(hours)); };
    const struct {
        std::string expiresAt;
        TimePoint now;
        // Held by reference, so both calendars have to be declared before the table and outlive
        // it.
        const LocalCalendar& calendar;
        int days;
    } rows[] = {
        {in(72), now, utc, 3},
        {in(71), now, utc, 2},
        {in(47), now, utc, 1},
        {in(10), now, utc, 0},
        {in(-30), now, utc, 0},
        {"2030-05-04T10:00:00.250Z", now, utc, 3},
        {"2030-05-04", now, utc, 0},
        {"", now, utc, 0},
        {acrossChange(72), beforeChange, berlin, 3},
        // Three calendar days later at the same clock time is only 71 hours away.
        {acrossChange(71), beforeChange, berlin, 3},
        {acrossChange(70), beforeChange, berlin, 2},
        {acrossChange(10), beforeChange, berlin, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expiresAt);
        // The status plays no part.
        EXPECT_EQ(invitation("EXPIRED", row.expiresAt).daysUntilExpiry(row.now, row.calendar), row.days);
    }
}

// An invitation is identified by its UUID in upper case, or by email and expiry joined with a bar
// when the server sent no id. The unknown key "extra" is ignored in decoding.
TEST(OrganizationInvitationTest, IdentityAndCodingWithAndWithoutAnIdentifier) {
    const auto id = Uuid::fromString("0f8fad5b-d9cb-469f-a165-70867728950e");
    auto withId = json::parse(R"({"invitationId":"0f8fad5b-d9cb-469f-a165-70867728950e","email":"a@b.co",
                                  "status":"PENDING","expiresAt":"2030-05-01T10:00:00Z","extra":1})")
                      .get<OrganizationInvitation>();
    EXPECT_EQ(withId.invitationId, id);
    EXPECT_EQ(withId.id(), "0F8FAD5B-D9CB-469F-A165-70867728950E");

    // A missing id and a null one decode alike, and encoding leaves the key out in both cases
    // instead of writing null.
    for (const char* doc : {R"({"email":"a@b.co","status":"PENDING","expiresAt":"2030"})",
                            R"({"invitationId":null,"email":"a@b.co","status":"PENDING","expiresAt":"2030"})"}) {
        const auto noId = json::parse(doc).get<OrganizationInvitation>();
        EXPECT_EQ(noId.invitationId, std::nullopt);
        EXPECT_EQ(noId.id(), "a@b.co|2030");
        EXPECT_EQ(json(noId), json::parse(R"({"email":"a@b.co","status":"PENDING","expiresAt":"2030"})"));
    }
    // An id that is present but malformed is an error and does not fall back to "no id". Email,
    // status and expiresAt are required, and a null email is refused like a missing one.
    for (const char* bad : {R"({"invitationId":"nope","email":"a","status":"P","expiresAt":"x"})",
                            R"({"status":"P","expiresAt":"x"})", R"({"email":"a","expiresAt":"x"})",
                            R"({"email":"a","status":"P"})", R"({"email":null,"status":"P","expiresAt":"x"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(json::parse(bad).get<OrganizationInvitation>(), DecodingError);
    }
}

TEST(OrganizationRecordsTest, MembersListDecodesOptionalsAndFailsWhole) {
    const std::string member = R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e",
        "organizationId":"1f8fad5b-d9cb-469f-a165-70867728950e","userId":"2f8fad5b-d9cb-469f-a165-70867728950e",
        "role":"OWNER","status":"ACTIVE","joinedAt":"2030-01-01T00:00:00Z","displayName":null})";
    const auto list = json::parse(R"({"members":[)" + member + R"(],"pendingInvitations":[]})")
                          .get<OrganizationMembersListResponse>();
    ASSERT_EQ(list.members.size(), 1u);
    EXPECT_EQ(list.members[0].displayName, std::nullopt);
    // The member JSON has no email key at all, while displayName is null; both decode to an empty
    // optional.
    EXPECT_EQ(list.members[0].email, std::nullopt);
    // A null that was read is not written back as null: the key disappears.
    EXPECT_EQ(json(list.members[0]).contains("displayName"), false);

    // The member itself is valid here. The missing pendingInvitations key alone makes the whole
    // list fail, where an empty array would have passed.
    EXPECT_THROW(json::parse(R"({"members":[)" + member + "]}").get<OrganizationMembersListResponse>(), DecodingError);
    EXPECT_THROW(json::parse(R"({"id":"x","type":"BUSINESS"})").get<OrganizationResponse>(), DecodingError);

    const auto org = json::parse(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","type":"BUSINESS","name":"T",
        "status":"ACTIVE","createdByUserId":"2f8fad5b-d9cb-469f-a165-70867728950e","createdAt":"c","updatedAt":"u",
        "teamPresetEditPolicy":null})").get<OrganizationResponse>();
    EXPECT_EQ(org.teamPresetEditPolicy, std::nullopt);
    // The record keeps the policy as the server sent it, here as nothing, and the default of
    // everyone is applied when it is converted. Encoding the record therefore does not write a
    // policy the server never gave.
    EXPECT_EQ(teamPresetEditPolicyFromServerValue(org.teamPresetEditPolicy), TeamPresetEditPolicy::everyone);
    EXPECT_FALSE(json(org).contains("teamPresetEditPolicy"));
}

TEST(InviteMembersUseCaseTest, ParsingSplitsAtTheSixSeparatorsAndTrimsUnicodeSpace) {
    using V = std::vector<std::string>;
    const struct {
        const char* input;
        V entries;
    } rows[] = {
        {" ,;\n\r\t ", {}},
        {"a@b.co,\nc@d.co", {"a@b.co", "c@d.co"}},
        {"\u00a0A@B.co\u2003;a@b.co", {"A@B.co", "a@b.co"}},
        {"Ann <ann@x.io>", {"Ann", "<ann@x.io>"}},
        {"x\u2028y", {"x\u2028y"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(InviteMembersUseCase::parseEmails(row.input), row.entries);
    }
}

// The whole entry has to match: ASCII characters before a single @, then a domain whose last dot
// has something before it and at least two letters after it. Dots are not checked for position
// otherwise, so ".a..b@ex..ample.com" and "ann@..com" pass while "ann@.com" does not.
TEST(InviteMembersUseCaseTest, AddressPatternAcceptsAndRefusesAsWritten) {
    const struct {
        const char* entry;
        bool matches;
    } rows[] = {
        {"ann@example.com", true},      {"A.B+tag%x_y-z@sub.do-main.org", true}, {".a..b@ex..ample.com", true},
        {"ann@localhost", false},       {"ann@example.c", false},               {"ann@example.c0m", false},
        {"josé@example.com", false},    {"ann@exämple.com", false},             {"@example.com", false},
        {"ann@@example.com", false},    {"ann@..com", true},                    {"ann@a.b@c.com", false},
        {"ann example@x.com", false},   {"ann@example.com.", false},  {"ann@.com", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(InviteMembersUseCase::matchesAddressPattern(row.entry), row.matches);
    }
}

// Entries are taken one by one, each checked for format and for an earlier equal, and the count is
// compared only after the last. Changing that order would change which error a user sees for a
// list with several problems.
TEST(InviteMembersUseCaseTest, ValidationChecksEveryEntryInOrderBeforeTheCount) {
    using E = InviteValidationError;
    std::vector<std::string> twenty;
    // Exactly the limit of 20, which must still be accepted; the next list goes one over.
    for (int i = 0; i < 20; ++i) twenty.push_back("user" + std::to_string(i) + "@example.com");
    auto twentyOne = twenty;
    twentyOne.push_back("user20@example.com");
    auto twentyOneWithBad = twentyOne;
    // Index 20 is the 21st entry, so the bad address lies beyond the limit and is still reported
    // ahead of the count.
    twentyOneWithBad[20] = "broken";

    EXPECT_EQ(InviteMembersUseCase::validate(twenty), twenty);
    // Blank entries are dropped and the rest trimmed, and the result is the cleaned list with its
    // capitals kept.
    EXPECT_EQ(InviteMembersUseCase::validate({"  Ann@X.io \n", " "}), std::vector<std::string>{"Ann@X.io"});
    const struct {
        const char* name;
        std::vector<std::string> entries;
        E error;
    } rows[] = {
        {"empty", {" ", "\u00a0"}, E::empty()},
        {"too many", twentyOne, E::tooMany(20)},
        {"malformed beats the count", twentyOneWithBad, E::invalidFormat("broken")},
        {"case-insensitive duplicate", {"Ann@x.io", "ann@X.IO"}, E::duplicate("ann@X.IO")},
        {"exact duplicate", {"a@x.io", "a@x.io"}, E::duplicate("a@x.io")},
        {"duplicate before a later bad entry", {"a@x.io", "A@x.io", "bad"}, E::duplicate("A@x.io")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            InviteMembersUseCase::validate(row.entries);
            // Reached when validate returns normally, which is itself the failure for these rows.
            ADD_FAILURE() << "accepted";
        } catch (const E& e) {
            EXPECT_EQ(e, row.error);
            EXPECT_EQ(e.errorDescription(), row.error.errorDescription());
        }
    }
    EXPECT_EQ(E::tooMany(20).errorDescription(), "You can invite up to 20 people at once.");
    EXPECT_EQ(E::invalidFormat("x").errorDescription(), "Invalid email: x");
    EXPECT_EQ(E::empty().errorDescription(), "Enter at least one email address.");
}

} // namespace
} // namespace kelvora
