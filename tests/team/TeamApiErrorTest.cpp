// The status mapping, the body readers, the user texts and the log texts of the team API client.
#include <gtest/gtest.h>

#include "team/TeamApiClient.h"
#include "team/TeamApiError.h"

namespace kelvora {
namespace {

using C = TeamApiError::Case;

constexpr const char* kUuid = "0F8FAD5B-D9CB-469F-A165-70867728950E";

TEST(TeamApiErrorTest, StatusMappingFollowsCodeWordsInOrder) {
    struct Case {
        int status;
        std::string body;
        C expected;
    };
    const Case cases[] = {
        {409, R"({"errorCode":"VERSION_CONFLICT","detail":"DUPLICATE_CHECKSUM"})", C::versionConflict},
        {409, R"({"errorCode":"DUPLICATE_CHECKSUM"})", C::duplicateChecksum},
        {409, R"({"errorCode":"ALREADY_TEAM"})", C::alreadyTeam},
        {409, R"({"errorCode":"DRAFT_CHILD_BLOCKS_PROMOTE"})", C::draftChildBlocksPromote},
        {409, R"({"errorCode":"CASE_APP_MISMATCH"})", C::caseAppMismatch},
        {409, R"({"errorCode":"version_conflict"})", C::duplicateName},
        {409, "", C::duplicateName},
        {409, std::string("\xff\xfeVERSION_CONFLICT", 18), C::duplicateName},
        {404, R"({"errorCode":"NOT_ORG_MEMBER"})", C::notFound},
        {403, R"({"a":"NOT_ORG_MEMBER","b":"TEAM_PRESET_EDIT_FORBIDDEN"})", C::teamPresetEditForbidden},
        {403, R"({"errorCode":"NOT_ORG_MEMBER"})", C::notOrgMember},
        {403, R"({"errorCode":"not_org_member"})", C::forbidden},
        {413, "", C::payloadTooLarge},
        {400, R"({"errorCode":"VERSION_CONFLICT"})", C::serverError},
        {500, "", C::serverError},
        {503, "DB_UNAVAILABLE", C::serverError},
    };
    for (const auto& c : cases) {
        const auto error = TeamApiClient::mapFailedStatus(c.status, c.body);
        EXPECT_EQ(error.kind(), c.expected) << c.status << " " << c.body << " gave " << caseName(error.kind());
        if (c.expected == C::serverError) {
            EXPECT_EQ(error.status(), c.status);
        }
    }
}

TEST(TeamApiErrorTest, DuplicateChecksumCarriesOnlyAWellFormedExistingId) {
    struct Case {
        std::string body;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {std::string(R"({"errorCode":"DUPLICATE_CHECKSUM","existingId":")") + kUuid + R"("})", kUuid},
        {R"({"existingId" :  "0f8fad5b-d9cb-469f-a165-70867728950e","errorCode":"DUPLICATE_CHECKSUM"})", kUuid},
        {R"({"errorCode":"DUPLICATE_CHECKSUM","existingId":"0f8fad5bd9cb469fa16570867728950e"})", std::nullopt},
        {R"({"errorCode":"DUPLICATE_CHECKSUM","existingId":"xyz"})", std::nullopt},
        {R"({"errorCode":"DUPLICATE_CHECKSUM","existingId":12})", std::nullopt},
        {R"({"errorCode":"DUPLICATE_CHECKSUM","existingId":"------------------------------------"})", std::nullopt},
        {R"({"errorCode":"DUPLICATE_CHECKSUM"})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto error = TeamApiClient::mapFailedStatus(409, c.body);
        ASSERT_EQ(error.kind(), C::duplicateChecksum) << c.body;
        EXPECT_EQ(error.existingId(), c.id ? Uuid::parse(*c.id) : std::nullopt) << c.body;
        EXPECT_EQ(error.errorDescription(), "This file is already registered for the selected application.");
    }
}

TEST(TeamApiErrorTest, ServerMessagesAndTheirFallbacks) {
    struct Case {
        int status;
        std::string body;
        std::string text;
    };
    const Case cases[] = {
        {409, R"({"errorCode":"DRAFT_CHILD_BLOCKS_PROMOTE","message":"Case \"A\" is a draft"})", "Case \"A\" is a draft"},
        {409, R"({"errorCode":"DRAFT_CHILD_BLOCKS_PROMOTE","message":""})", ""},
        {409, "DRAFT_CHILD_BLOCKS_PROMOTE but no JSON",
         "Cannot promote — one or more attached items are still drafts. Promote them first."},
        {409, R"({"errorCode":"CASE_APP_MISMATCH","message":7})",
         "Cannot attach — the case belongs to a different application than this suite."},
        {413, R"({"message":"","detail":"Topic over 16 KB"})", "Topic over 16 KB"},
        {413, R"({"error":"too big","error_description":"over the limit"})", "over the limit"},
        {413, R"(["message"])", "The content is over the size limit. Condense it or split it into smaller parts."},
        {413, std::string("\xff", 1), "The content is over the size limit. Condense it or split it into smaller parts."},
    };
    for (const auto& c : cases) EXPECT_EQ(TeamApiClient::mapFailedStatus(c.status, c.body).errorDescription(), c.text) << c.body;
}

TEST(TeamApiErrorTest, UserTexts) {
    struct Case {
        TeamApiError error;
        std::string text;
        bool localizable;
    };
    const Case cases[] = {
        {TeamApiError::networkError("Invalid response"), "Network error: Invalid response", false},
        {TeamApiError::serverError(503),
         "Server is temporarily unavailable (HTTP 503). This action needs the server — please try again later. Your "
         "local data and test runs are not affected.",
         true},
        {TeamApiError::serverError(422),
         "Server error (HTTP 422). A retry will give the same result — please report the problem.", true},
        {TeamApiError::decodingFailed("The key \"id\" is missing."),
         "Failed to decode response: The key \"id\" is missing.", false},
        {TeamApiError::versionConflict(), "Version conflict — another user has updated this entity.", false},
        {TeamApiError::duplicateName(), "An entity with this name already exists.", false},
        {TeamApiError::alreadyTeam(), "This item is already published to the team.", true},
        {TeamApiError::forbidden(), "You do not have permission for this operation.", false},
        {TeamApiError::teamPresetEditForbidden(),
         "Only the preset's author or a team owner can edit this team preset. Ask them to make the change, or change "
         "the policy in Organization Settings.",
         true},
        {TeamApiError::notOrgMember(), "Your account is no longer a member of this team.", true},
        {TeamApiError::notFound(), "The requested entity was not found.", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.what(), c.text);
        const RunText text = c.error.userText();
        EXPECT_EQ(text.en(), c.text);
        EXPECT_EQ(text.table().empty(), !c.localizable) << c.text;
    }
    EXPECT_EQ(TeamApiError::serverError(504).userText().key(),
              "Server is temporarily unavailable (HTTP %lld). This action needs the server — please try again later. "
              "Your local data and test runs are not affected.");
}

TEST(TeamApiErrorTest, HealthEventsOnlyForOutageStatuses) {
    EXPECT_EQ(TeamApiClient::healthEvent(503, R"({"errorCode":"DB_UNAVAILABLE"})", "sync"),
              BackendHealthEvent::dbUnavailable(503));
    EXPECT_EQ(TeamApiClient::healthEvent(503, "", "sync"), BackendHealthEvent::unreachable("sync: HTTP 503"));
    EXPECT_EQ(TeamApiClient::healthEvent(502, "DB_UNAVAILABLE", "api/v1/presets"),
              BackendHealthEvent::unreachable("api/v1/presets: HTTP 502"));
    EXPECT_EQ(TeamApiClient::healthEvent(500, "DB_UNAVAILABLE", "sync"), std::nullopt);
    EXPECT_EQ(TeamApiClient::healthEvent(413, "", "sync"), std::nullopt);
}

TEST(TeamApiErrorTest, BodyPreviews) {
    const std::string long3000(3000, 'a');
    struct Case {
        std::optional<std::string> body;
        std::size_t limit;
        std::string preview;
    };
    const Case cases[] = {
        {std::nullopt, 2048, "<empty>"},
        {"", 2048, "<empty>"},
        {"{\"a\":1}\n{\"b\":2}", 2048, "{\"a\":1}\\n{\"b\":2}"},
        {long3000, 2048, std::string(2048, 'a') + "…<truncated, total=3000B>"},
        {std::string("\xc3\xa9\xc3\xa9", 4), 3, "<binary 4 bytes>"}, // the cut falls inside "é"
        {std::string("ok\xff", 3), 2048, "<binary 3 bytes>"},
    };
    for (const auto& c : cases) {
        std::optional<std::string_view> view;
        if (c.body) view = *c.body;
        EXPECT_EQ(TeamApiClient::bodyPreview(view, c.limit), c.preview);
    }
}

TEST(TeamApiErrorTest, LoggedBodiesHideTokensAndShowScriptsStepsNotesAndDownloadsAsSizes) {
    const std::string body =
        R"({"title":"Login","testScript":"[{\"type\":\"fill\",\"text\":\"hunter2\"}]","steps" : "typed secret",)"
        R"("notes":"PIN 4711","downloadUrl":"https://files.example/a.apk?X-Amz-Signature=deadbeef",)"
        R"("accessToken":"eyJ.secret.sig","tag":"S"})";
    const std::string logged = TeamApiClient::redactBodyForLog(body);
    for (const char* secret : {"hunter2", "typed secret", "4711", "deadbeef", "files.example", "eyJ.secret.sig"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " in " << logged;
    EXPECT_NE(logged.find(R"("title":"Login")"), std::string::npos) << logged;
    EXPECT_NE(logged.find(R"("notes":"<8 bytes>")"), std::string::npos) << logged;
    EXPECT_NE(logged.find(R"("tag":"S")"), std::string::npos) << logged;
    // A body cut inside a value hides the rest of it.
    EXPECT_EQ(TeamApiClient::redactBodyForLog(R"({"steps":"tap then ty)"), R"({"steps":"<11 bytes>")");

    const HttpHeaders headers{{"Authorization", "Bearer abcdefghijklmnop"},
                              {"X-Refresh-Token", "r1"},
                              {"Set-Cookie", "s=1"},
                              {"X-App-Channel", "beta"}};
    const auto redacted = TeamApiClient::redactRequestHeaders(headers);
    EXPECT_EQ(redacted.at("Authorization"), "***");
    EXPECT_EQ(redacted.at("X-Refresh-Token"), "***");
    EXPECT_EQ(redacted.at("Set-Cookie"), "***");
    EXPECT_EQ(redacted.at("X-App-Channel"), "beta");
}

TEST(TeamApiErrorTest, QueryItemsOnlyForValuesThatSaySomething) {
    TeamApiClient::QueryItems items{{"limit", "20"}};
    TeamApiClient::appendQueryItemIfNotEmpty("platform", std::nullopt, items);
    TeamApiClient::appendQueryItemIfNotEmpty("outcome", std::string(), items);
    EXPECT_EQ(items.size(), 1u);
    TeamApiClient::appendQueryItemIfNotEmpty("q", std::string("x"), items);
    EXPECT_EQ(items.back(), (std::pair<std::string, std::string>{"q", "x"}));
}

} // namespace
} // namespace kelvora
