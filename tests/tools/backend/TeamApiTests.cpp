/*
 * Sends HTTP requests to a local backend as a seeded team member and checks the status codes,
 * error words, versions and change records that come back. The fixture holds one harness and one
 * member per test, so no state passes between tests. The post and put helpers sign with that
 * member's token, and pull reads the sync page that several tests use to see what was stored.
 * Where a second user matters, the test seeds one and passes that user's token itself. Within a
 * test the order of calls counts, because expected versions are tallies of the accepted writes
 * before them.
 */
#include <gtest/gtest.h>

#include "BackendHarness.h"
#include "support/Uuid.h"

namespace kelvora::backend::testing {
namespace {

using nlohmann::json;

class TeamApiTest : public ::testing::Test {
protected:
    // The body defaults to JSON null, for actions such as /restore and /promote whose path already
    // says everything.
    HttpReply post(const std::string& path, const json& body = nullptr) {
        return backend.send("POST", path, body, member.accessToken);
    }
    HttpReply put(const std::string& path, const json& body) { return backend.send("PUT", path, body, member.accessToken); }
    // Uses EXPECT rather than ASSERT because a fatal gtest assertion can't be used in a function
    // that returns a value. A refused create is therefore reported with its body, and the test
    // carries on with the error JSON.
    json createApp(const std::string& name) {
        auto reply = post("/api/v1/applications", {{"appName", name}});
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply.json();
    }
    // Takes the whole application answer, so the case is tied to the id the backend returned
    // rather than to one the test made up.
    json createCase(const json& app, const std::string& title) {
        auto reply = post("/api/v1/test-cases", {{"title", title}, {"applicationId", app["id"]}});
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply.json();
    }
    // The limit is far above what a test here creates, so the size checks can treat one page as
    // the complete state.
    json pull() { return backend.get("/api/v1/sync?limit=1000", member.accessToken).json(); }

    BackendHarness backend;
    // Must stay below backend: members are initialised in declaration order, and this initialiser
    // already calls into the harness.
    BackendHarness::Member member = backend.seedMember();
};

TEST_F(TeamApiTest, VersionsGrowByOneAndStaleUpdatesConflict) {
    const json app = createApp("Shop");
    EXPECT_EQ(app["version"], 1);
    EXPECT_EQ(app["orgId"], member.orgId);
    EXPECT_EQ(app["ownerId"], member.userId);
    EXPECT_EQ(app["isArchived"], false);

    const std::string path = "/api/v1/applications/" + app["id"].get<std::string>();
    // The body names the version the writer last saw. It is 1, the stored one, so the update is
    // accepted and the record moves to 2.
    const auto updated = put(path, {{"appName", "Shop 2"}, {"tag", "S"}, {"version", 1}});
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(updated.json()["version"], 2);
    EXPECT_EQ(updated.json()["tag"], "S");

    // Sends version 1 again while the record stands at 2, so it is refused. The refusal must not
    // use up a version: the archive that follows is expected to give 3, not 4.
    const auto stale = put(path, {{"appName", "Shop 3"}, {"version", 1}});
    EXPECT_EQ(stale.status, 409);
    EXPECT_NE(stale.body.find("VERSION_CONFLICT"), std::string::npos);

    // DELETE on an application archives it and answers with the record, so it counts as a change
    // like an update does and can be undone by /restore.
    const auto archived = backend.send("DELETE", path, nullptr, member.accessToken);
    EXPECT_EQ(archived.json()["isArchived"], true);
    EXPECT_EQ(archived.json()["archivedBy"], member.userId);
    EXPECT_EQ(archived.json()["version"], 3);
    const auto restored = post(path + "/restore");
    EXPECT_EQ(restored.json()["isArchived"], false);
    // A restored record drops the archivedAt key altogether; a null value would still fail this
    // check.
    EXPECT_FALSE(restored.json().contains("archivedAt"));
    EXPECT_EQ(restored.json()["version"], 4);

    // Every accepted change left a change record with the entity as it then stood.
    const auto history = backend.get("/api/v1/change-records?entityType=TESTED_APPLICATION&entityId=" +
                                         app["id"].get<std::string>() + "&offset=0&limit=10",
                                     member.accessToken);
    ASSERT_EQ(history.status, 200);
    const json records = history.json();
    // Four records for create, update, archive and restore; the refused stale update left none.
    // They come newest first, so index 0 is the restore and index 3 the create.
    EXPECT_EQ(records["totalElements"], 4);
    EXPECT_EQ(records["content"][0]["changeType"], "restored");
    // The snapshot is a string that itself holds JSON, hence the second parse.
    EXPECT_EQ(json::parse(records["content"][0]["snapshot"].get<std::string>())["version"], 4);
    EXPECT_EQ(records["content"][3]["changeType"], "created");
}

TEST_F(TeamApiTest, RefusalsCarryTheirCodeWords) {
    const json shop = createApp("Shop");
    // A second application is needed so that the "Pay" case belongs elsewhere and can provoke the
    // mismatch below.
    const json bank = createApp("Bank");
    const json tc = createCase(shop, "Login");
    const json other = createCase(bank, "Pay");
    const std::string caseId = tc["id"];
    auto suite = post("/api/v1/test-suites", {{"applicationId", shop["id"]}, {"name", "Smoke"}}).json();
    const std::string suitePath = "/api/v1/test-suites/" + suite["id"].get<std::string>();
    auto file = post("/api/v1/test-file-infos", {{"applicationId", shop["id"]},
                                                 {"fileName", "shop.apk"},
                                                 {"downloadUrl", "https://files/shop.apk"},
                                                 {"checksum", "abc"},
                                                 {"branchKind", "working"}});
    ASSERT_EQ(file.status, 201) << file.body;

    // Puts the still unpublished case into the suite before the table runs; without it the promote
    // row would have no draft to be blocked by.
    ASSERT_EQ(put(suitePath + "/cases", {{"caseIds", {caseId}}}).status, 200);

    struct Case {
        const char* name;
        // Held as a function so that the request is sent when the loop reaches the row, not while
        // the table is being built.
        std::function<HttpReply()> call;
        int status;
        const char* code;
    };
    // The rows share one backend and run in this order. The mismatch row has to leave the suite as
    // it was: if it had added the "Pay" case, publishing "Login" alone would not clear the way for
    // the promotion at the end.
    const Case cases[] = {
        {"duplicate application name", [&] { return post("/api/v1/applications", {{"appName", "Shop"}}); }, 409,
         "DUPLICATE_NAME"},
        {"case of another application", [&] { return put(suitePath + "/cases", {{"caseIds", {caseId, other["id"]}}}); },
         409, "CASE_APP_MISMATCH"},
        {"promote with a draft case", [&] { return post(suitePath + "/promote"); }, 409, "DRAFT_CHILD_BLOCKS_PROMOTE"},
        {"same checksum again",
         [&] {
             // Name and download URL differ from the first file, so the checksum within the same
             // application is what makes it a duplicate.
             return post("/api/v1/test-file-infos", {{"applicationId", shop["id"]},
                                                     {"fileName", "again.apk"},
                                                     {"downloadUrl", "https://files/again.apk"},
                                                     {"checksum", "abc"},
                                                     {"branchKind", "working"}});
         },
         409, "DUPLICATE_CHECKSUM"},
        {"unknown entity", [&] { return post("/api/v1/test-cases/" + Uuid::generate().toString() + "/restore"); },
         404, "NOT_FOUND"},
    };
    for (const auto& c : cases) {
        const auto reply = c.call();
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
        EXPECT_EQ(reply.json()["errorCode"], c.code) << c.name;
    }
    // The refusal also carries the id of the file already stored, so a client can go on with that
    // one instead of uploading again.
    EXPECT_EQ(post("/api/v1/test-file-infos", {{"applicationId", shop["id"]},
                                               {"fileName", "x"},
                                               {"downloadUrl", "u"},
                                               {"checksum", "abc"},
                                               {"branchKind", "working"}})
                  .json()["existingId"],
              file.json()["id"]);

    // Publishing the case lets the suite be promoted; a second publish is refused.
    const auto published = backend.send("PATCH", "/api/v1/test-cases/" + caseId + "/publish", nullptr, member.accessToken);
    // One publish changes two fields: the scope becomes TEAM and the status READY, and the status
    // is what the promotion below waits for.
    EXPECT_EQ(published.json()["sharingScope"], "TEAM");
    EXPECT_EQ(published.json()["status"], "READY");
    EXPECT_EQ(backend.send("PATCH", "/api/v1/test-cases/" + caseId + "/publish", nullptr, member.accessToken)
                  .json()["errorCode"],
              "ALREADY_TEAM");
    // The same call was refused with DRAFT_CHILD_BLOCKS_PROMOTE in the table; the published case
    // is the one thing that changed for the suite since.
    EXPECT_EQ(post(suitePath + "/promote").json()["status"], "READY");
}

TEST_F(TeamApiTest, RecordsOfAnotherTeamAreForbidden) {
    const json app = createApp("Mine");
    const auto stranger = backend.seedMember("stranger@kelvora.local");
    // Version 1 is the current one and the id exists, so neither a conflict nor a missing record
    // can explain the refusal.
    const auto reply = backend.send("PUT", "/api/v1/applications/" + app["id"].get<std::string>(),
                                    {{"appName", "Theirs"}, {"version", 1}}, stranger.accessToken);
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.json()["errorCode"], "NOT_ORG_MEMBER");

    // Losing the membership closes the team API at once.
    ASSERT_TRUE(backend.server().removeMembership(member.orgId, member.userId));
    // The token was issued before the membership was removed, so the answer shows that membership
    // is looked up at the time of the request and not taken from the sign-in.
    EXPECT_EQ(backend.get("/api/v1/sync", member.accessToken).json()["errorCode"], "NOT_ORG_MEMBER");
}

TEST_F(TeamApiTest, TeamPresetsFollowTheEditPolicy) {
    // Seeding with the id of the existing organization sets its policy and adds a colleague to it.
    // The extra pair of braces around the user makes a JSON array with one object; with one pair
    // fewer it would be a plain object.
    const auto seeded = backend.server().seed(json{{"organization", {{"id", member.orgId}, {"teamPresetEditPolicy", "AUTHOR_ONLY"}}},
                                                   {"users", {{{"email", "colleague@kelvora.local"}}}}}
                                                  .dump());
    const auto colleague = backend.signIn(seeded.userIds.front(), member.orgId);
    const auto preset = post("/api/v1/presets", {{"name", "Login steps"}, {"sharingScope", "team"}}).json();
    // The scope was sent as "team" and comes back in upper case, so compare with the returned
    // spelling.
    EXPECT_EQ(preset["sharingScope"], "TEAM");
    const std::string path = "/api/v1/presets/" + preset["id"].get<std::string>();
    // The colleague belongs to the team and sends the right version, which leaves authorship as
    // the reason for the 403.
    const auto refused = backend.send("PUT", path, {{"name", "Mine now"}, {"version", 1}}, colleague.accessToken);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json()["errorCode"], "TEAM_PRESET_EDIT_FORBIDDEN");
    // The author still succeeds with version 1, which also proves that the refused edit did not
    // move the preset on.
    EXPECT_EQ(put(path, {{"name", "Renamed"}, {"version", 1}}).json()["version"], 2);
    EXPECT_EQ(post(path + "/copy-to-team").json()["errorCode"], "ALREADY_TEAM");
}

TEST_F(TeamApiTest, BodiesThatBreakTheirRecordGet400) {
    const json app = createApp("Shop");
    const std::string appPath = "/api/v1/applications/" + app["id"].get<std::string>();
    // Each body breaks one path's record: a missing or null required field, a number where text
    // belongs, or an id that is no UUID. The last lacks the checksum and branchKind that the
    // accepted file in the refusals test carries.
    const std::pair<std::string, json> cases[] = {
        {"/api/v1/applications", json::object()},
        {"/api/v1/applications", {{"appName", 5}}},
        {"/api/v1/applications", {{"appName", "X"}, {"id", "not-a-uuid"}}},
        {"/api/v1/test-cases", {{"title", nullptr}}},
        {"/api/v1/test-suites", {{"name", "No app"}}},
        {"/api/v1/presets", {{"name", "P"}}},
        {"/api/v1/test-sessions", {{"id", Uuid::generate().toString()}, {"platform", "android"}}},
        {"/api/v1/test-file-infos", {{"applicationId", app["id"]}, {"fileName", "f"}, {"downloadUrl", "u"}}},
    };
    for (const auto& [path, body] : cases) {
        const auto reply = post(path, body);
        EXPECT_EQ(reply.status, 400) << path << " " << body.dump();
    }
    // An update has to name its base version, and as a whole number: leaving it out and sending
    // 1.5 are both malformed requests (400), not conflicts (409).
    EXPECT_EQ(put(appPath, {{"appName", "No version"}}).status, 400);
    EXPECT_EQ(put(appPath, {{"appName", "Fraction"}, {"version", 1.5}}).status, 400);
    // Built by hand because send takes a JSON value and could not carry text that does not parse.
    HttpCall notJson;
    notJson.method = "POST";
    notJson.path = "/api/v1/applications";
    notJson.body = "{";
    notJson.headers["Authorization"] = "Bearer " + member.accessToken;
    EXPECT_EQ(backend.call(notJson).status, 400);
    // Nothing of it was stored.
    EXPECT_EQ(pull()["applications"].size(), 1u);
}

TEST_F(TeamApiTest, RepeatedCreatesAndIdempotencyKeysHaveOneEffect) {
    const std::string id = Uuid::generate().toString();
    const auto first = post("/api/v1/applications", {{"appName", "Once"}, {"id", id}});
    // The same id again, this time in lower case. The repeat gets the first answer back with 201,
    // although the name "Once" is taken and would otherwise give DUPLICATE_NAME.
    const auto second = post("/api/v1/applications", {{"appName", "Once"}, {"id", Uuid::parse(id)->toLowerString()}});
    EXPECT_EQ(first.status, 201);
    EXPECT_EQ(second.status, 201);
    EXPECT_EQ(second.body, first.body);

    const json app = first.json();
    HttpCall update;
    update.method = "PUT";
    update.path = "/api/v1/applications/" + id;
    update.body = json{{"appName", "Twice?"}, {"version", 1}}.dump();
    update.headers = {{"Authorization", "Bearer " + member.accessToken}, {"Idempotency-Key", "k-1"}};
    const auto applied = backend.call(update);
    // By now the record is at version 2, so this body with version 1 would be a conflict if it
    // were run again. Equal bodies show that the first answer was replayed under the key.
    const auto replayed = backend.call(update);
    EXPECT_EQ(applied.status, 200);
    EXPECT_EQ(replayed.status, 200);
    EXPECT_EQ(replayed.body, applied.body);
    EXPECT_EQ(applied.json()["version"], 2);

    // The same key from a colleague is another request.
    const auto seeded = backend.server().seed(
        json{{"organization", {{"id", member.orgId}}}, {"users", {{{"email", "colleague@kelvora.local"}}}}}.dump());
    // The key k-1 stays in the headers and only the token changes. Version 3 in the answer means
    // the request was carried out; a replay would have said 2.
    update.headers["Authorization"] = "Bearer " + backend.signIn(seeded.userIds.front(), member.orgId).accessToken;
    update.body = json{{"appName", "Twice?"}, {"version", 2}}.dump();
    EXPECT_EQ(backend.call(update).json()["version"], 3);

    const json page = pull();
    ASSERT_EQ(page["applications"].size(), 1u);
    EXPECT_EQ(page["applications"][0]["version"], 3);
    // Three records: the create, the member's update and the colleague's update. The repeated
    // create and the replayed update added nothing.
    EXPECT_EQ(page["changeRecords"].size(), 3u);
}

TEST_F(TeamApiTest, TestSessionsRoundTrip) {
    const std::string id = Uuid::generate().toString();
    const json body = {{"id", id},           {"platform", "iOS"},          {"applicationName", "Shop"},
                       {"fileName", "a.ipa"}, {"status", "completed"},      {"createdAt", "2025-03-01T09:15:02.500Z"},
                       {"sessionTimeout", 600}, {"wipeData", false},        {"keepAlive", false},
                       {"verboseLogcat", false}, {"simulatorRuntime", "rt"}, {"scriptSucceeded", true}};
    const auto created = post("/api/v1/test-sessions", body);
    ASSERT_EQ(created.status, 201) << created.body;
    // The runtime is sent as simulatorRuntime but returned under the longer key, and the short one
    // must not appear beside it.
    EXPECT_EQ(created.json()["simulatorRuntimeIdentifier"], "rt");
    EXPECT_FALSE(created.json().contains("simulatorRuntime"));
    EXPECT_EQ(created.json()["createdAt"], "2025-03-01T09:15:02.500Z");

    const std::string path = "/api/v1/test-sessions/" + id;
    // Archiving for oneself records the user's id in a list on the session. Undoing it leaves an
    // empty array, not a missing key.
    EXPECT_EQ(post(path + "/archive-for-me").json()["archivedByUserIds"], json::array({member.userId}));
    EXPECT_EQ(backend.send("DELETE", path + "/archive-for-me", nullptr, member.accessToken).json()["archivedByUserIds"],
              json::array());
    // The tag id is freshly generated and matches no tag, so the 404 is about the tag; the session
    // itself exists.
    EXPECT_EQ(post(path + "/tags", {{"tagId", Uuid::generate().toString()}}).status, 404);
    EXPECT_EQ(post(path + "/shares", {{"recipientUserId", member.userId}}).json()["sharedRecipientIds"],
              json::array({member.userId}));

    const auto found = backend.get("/api/v1/test-sessions/search?limit=10&q=Shop", member.accessToken);
    ASSERT_EQ(found.status, 200);
    EXPECT_EQ(found.json()["items"].size(), 1u);
    EXPECT_EQ(found.json()["hasMore"], false);

    EXPECT_EQ(backend.send("DELETE", path + "/permanent", nullptr, member.accessToken).status, 204);
    // Restore fails after a permanent delete, which sets it apart from archiving, where the record
    // can be brought back.
    EXPECT_EQ(post(path + "/restore").status, 404);
}

TEST_F(TeamApiTest, AuthoringNotesKeepTheirLimits) {
    const json app = createApp("Shop");
    const std::string appId = app["id"];
    const std::string topic = "/api/v1/applications/" + appId + "/authoring-notes/topics/login";
    const std::string topicId = Uuid::generate().toString();
    const auto written = put(topic, {{"notes", "Use the test account."}, {"id", topicId}, {"kind", "flow"}});
    ASSERT_EQ(written.status, 200) << written.body;
    // The sentence has 21 characters, all ASCII, so counting bytes or characters gives the same
    // number.
    EXPECT_EQ(written.json()["size"], 21);
    EXPECT_EQ(written.json()["id"], topicId);

    // 16385 is 16 * 1024 + 1, one character more than 16 KiB.
    const auto tooLarge = put(topic, {{"notes", std::string(16385, 'x')}, {"id", topicId}});
    EXPECT_EQ(tooLarge.status, 413);
    EXPECT_FALSE(tooLarge.json()["message"].get<std::string>().empty());

    // Asks for two applications, one of them unknown. The unknown id is left out of the answer and
    // does not make the request fail.
    const auto index = backend.get("/api/v1/authoring-notes/indexes?appIds=" + appId + "," + Uuid::generate().toString(),
                                   member.accessToken);
    ASSERT_EQ(index.json()["indexes"].size(), 1u);
    // Still 1 after the accepted write: the oversized one did not count.
    EXPECT_EQ(index.json()["indexes"][0]["notesRevision"], 1);
    EXPECT_EQ(pull()["notesRevisions"][0]["notesRevision"], 1);

    // ifMatchId guards against deleting a topic that has since been replaced. A different id is
    // answered with deleted = false, not with an error.
    const auto declined = backend.send("DELETE", topic + "?ifMatchId=" + Uuid::generate().toString(), nullptr,
                                       member.accessToken);
    EXPECT_EQ(declined.json()["deleted"], false);
    const auto deleted = backend.send("DELETE", topic + "?ifMatchId=" + topicId, nullptr, member.accessToken);
    EXPECT_EQ(deleted.json()["deleted"], true);
    const auto language = put("/api/v1/applications/" + appId + "/authoring-notes/language", {{"language", "de"}});
    EXPECT_EQ(language.json()["language"], "de");
    // The write made revision 1, the matching delete 2 and the language change 3; the declined
    // delete did not count.
    EXPECT_EQ(language.json()["notesRevision"], 3);
}

TEST_F(TeamApiTest, OrganizationsAndInvitations) {
    const auto org = backend.get("/api/v1/organizations/" + member.orgId, member.accessToken);
    ASSERT_EQ(org.status, 200);
    EXPECT_EQ(org.json()["id"], member.orgId);
    const auto members = backend.get("/api/v1/organizations/" + member.orgId + "/members", member.accessToken);
    ASSERT_EQ(members.json()["members"].size(), 1u);
    EXPECT_EQ(members.json()["members"][0]["role"], "OWNER");

    const auto conflict = post("/api/v1/organizations", {{"name", "Second"}});
    EXPECT_EQ(conflict.status, 409);
    EXPECT_EQ(conflict.json()["errorCode"], "ALREADY_HAS_ORGANIZATION");

    // Seeds a user without a team and an invitation whose address differs in case, so the lookup
    // below finds it only if case is ignored.
    const auto loner = backend.server().seed(
        json{{"users", {{{"email", "loner@kelvora.local"}, {"noTeam", true}}}}, {"invitations", {{{"email", "LONER@kelvora.local"}}}}}
            .dump());
    const auto session = backend.signIn(loner.userIds.front(), "");
    const auto invitations = backend.get("/api/v1/invitations/me", session.accessToken);
    ASSERT_EQ(invitations.json().size(), 1u);
    EXPECT_EQ(invitations.json()[0]["organizationId"], loner.orgId);
    EXPECT_EQ(backend.get("/api/v1/organizations/" + member.orgId, session.accessToken).status, 403);
    // Sent by the member, who already has an organization: 400 instead of 409 shows that the blank
    // name is checked first.
    EXPECT_EQ(post("/api/v1/organizations", {{"name", " "}}).status, 400);
    // The loner belongs to no organization, so creating one works even with an invitation still
    // open.
    const auto created = backend.send("POST", "/api/v1/organizations", {{"name", "Loners"}}, session.accessToken);
    EXPECT_EQ(created.status, 201);
    EXPECT_EQ(created.json()["organization"]["name"], "Loners");
}

} // namespace
} // namespace kelvora::backend::testing
