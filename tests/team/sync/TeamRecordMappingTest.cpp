// Server records onto local entities: every conversion rule, field by field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/DateTime.h"
#include "team/sync/TeamRecordMapping.h"

namespace kelvora {
namespace {

using nlohmann::json;

// The ids are in upper case because several tests compare them directly with text written by the
// code, such as toString() and the raw id lists. A lower-case constant would fail there although
// it names the same id.
constexpr const char* kTeamRecordMappingId = "0F8FAD5B-D9CB-469F-A165-70867728950E";
constexpr const char* kTeamRecordMappingOrg = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";
constexpr const char* kTeamRecordMappingApp = "A8098C1A-F86E-11DA-BD1A-00112444BE1E";
constexpr const char* kOther = "5D6A2A5C-3B9E-4C57-9C52-8E0C6A1F4B10";

// The text must be a readable timestamp, as the parsed value is dereferenced without a check.
TimePoint teamRecordMappingAt(const char* text) { return *parseIso8601(text); }

// Supplies the fields that the catalogue records share, so that a test names just what matters to
// it. createdAt has a fraction and updatedAt has none, which puts both forms through the
// conversions.
json teamRecordMappingEntity(json own) {
    json j = {{"id", kTeamRecordMappingId},
              {"orgId", kTeamRecordMappingOrg},
              {"ownerId", "user-1"},
              {"isArchived", false},
              {"createdAt", "2024-05-01T10:00:00.123Z"},
              {"updatedAt", "2024-05-02T10:00:00Z"}};
    // Keys given by the test replace the defaults of the same name, for instance an unreadable
    // createdAt. A default can be replaced this way but not removed.
    j.update(own);
    return j;
}

template <class Dto>
Dto dto(const json& j) {
    // The record goes through text because decode() takes text. A field of the wrong type
    // therefore fails in decoding, before any mapping runs.
    return Dto::decode(j.dump());
}

class TeamRecordMappingTest : public ::testing::Test {
protected:
    // The clock stands in 2030 while the records are dated 2024, so a date equal to clock.now()
    // can only have come from the fallback for unreadable dates. The clock does not move unless a
    // test advances it.
    ManualClock clock{teamRecordMappingAt("2030-01-01T00:00:00Z")};
};

// Both scope conversions ignore letter case but differ in their fallback: an unknown or empty
// scope is local for catalogue records and team for applications. "shared" thus gives local in one
// and team in the other.
TEST_F(TeamRecordMappingTest, SharingScopeAndStatusConversions) {
    struct Case {
        const char* scope;
        SharingScope catalogue;
        SharingScope application;
    };
    for (const auto& c : {Case{"TEAM", SharingScope::team, SharingScope::team},
                          Case{"team", SharingScope::team, SharingScope::team},
                          Case{"Local", SharingScope::local, SharingScope::local},
                          Case{"shared", SharingScope::local, SharingScope::team},
                          Case{"", SharingScope::local, SharingScope::team}}) {
        EXPECT_EQ(catalogueSharingScope(c.scope), c.catalogue) << c.scope;
        EXPECT_EQ(applicationSharingScope(c.scope), c.application) << c.scope;
    }

    // The status text is matched exactly, and the scope decides what happens to anything else.
    // "ready" gives ready for a team record merely because that is the team fallback; for a local
    // record the same text gives draft, and so does " READY" with its leading blank.
    struct StatusCase {
        std::optional<std::string> text;
        TestEntityStatus team;
        TestEntityStatus local;
        TestEntityStatus suite;
    };
    using S = TestEntityStatus;
    for (const auto& c : {StatusCase{"DRAFT", S::draft, S::draft, S::draft},
                          StatusCase{"READY", S::ready, S::ready, S::ready},
                          StatusCase{"ready", S::ready, S::draft, S::draft},
                          StatusCase{"Ready", S::ready, S::draft, S::draft},
                          StatusCase{" READY", S::ready, S::draft, S::draft},
                          StatusCase{std::nullopt, S::ready, S::draft, S::draft}}) {
        const auto label = c.text.value_or("<absent>");
        EXPECT_EQ(testEntityStatus(c.text, SharingScope::team), c.team) << label;
        EXPECT_EQ(testEntityStatus(c.text, SharingScope::local), c.local) << label;
        // suiteOrPlanStatus takes a plain text, so the row without a status cannot be passed to
        // it, and that row's suite value just fills the column.
        if (c.text) {
            EXPECT_EQ(suiteOrPlanStatus(*c.text), c.suite) << label;
        }
    }
}

TEST_F(TeamRecordMappingTest, ApplicationCreateAndVersionGuardedUpdate) {
    // The record leaves out the tag and the description, which the entity stores as empty texts.
    // Its scope, "shared", is no known scope and so takes the application fallback, team.
    const auto record = dto<ApplicationDTO>(teamRecordMappingEntity({{"appName", "Shop"},
                                                    {"sharingScope", "shared"},
                                                    {"version", 3},
                                                    {"isArchived", true},
                                                    {"archivedAt", "2024-05-03T10:00:00Z"},
                                                    {"archivedBy", "user-2"}}));
    const auto app = makeTestedApplication(record, clock);
    EXPECT_EQ(app.id.toString(), kTeamRecordMappingId);
    EXPECT_EQ(app.appName, "Shop");
    EXPECT_EQ(app.tag, "");
    EXPECT_EQ(app.appDescription, "");
    EXPECT_EQ(app.registrationDate, teamRecordMappingAt("2024-05-01T10:00:00.123Z"));
    EXPECT_FALSE(app.isHidden);
    EXPECT_FALSE(app.hiddenAt);
    EXPECT_EQ(app.ownerID, "user-1");
    EXPECT_EQ(app.sharingScopeRaw, "team");
    EXPECT_EQ(app.version, 3);
    EXPECT_TRUE(app.isArchived);
    EXPECT_EQ(app.archivedAt, teamRecordMappingAt("2024-05-03T10:00:00Z"));
    EXPECT_EQ(app.archivedBy, "user-2");
    EXPECT_EQ(app.updatedAt, teamRecordMappingAt("2024-05-02T10:00:00Z"));
    EXPECT_EQ(app.syncStateRaw, "synced");

    // An equal version writes nothing, not even the archive fields.
    auto same = app;
    // The record differs from the entity in name and also in archive state, since the shared
    // defaults say isArchived is false. Comparing whole entities afterwards would expose either
    // change. The versions are 3 and 3, and an update needs a higher one.
    updateTestedApplication(same, dto<ApplicationDTO>(teamRecordMappingEntity(
                                      {{"appName", "Renamed"}, {"sharingScope", "TEAM"}, {"version", 3}})));
    EXPECT_EQ(same, app);

    auto newer = app;
    newer.isHidden = true;
    // No conversion produces this text, so finding it unchanged after the update shows that the
    // field was not written. A value such as "synced" could not show that.
    newer.syncStateRaw = "weird";
    // Version 4 is above the stored 3, so this record is applied. It carries no archive date or
    // archiver, and the entity's own are cleared with the flag: the archive state is replaced as a
    // whole, not merged.
    updateTestedApplication(newer, dto<ApplicationDTO>(teamRecordMappingEntity({{"appName", "Renamed"},
                                                               {"tag", "v2"},
                                                               {"appDescription", "Store"},
                                                               {"ownerId", "user-3"},
                                                               {"sharingScope", "LOCAL"},
                                                               {"version", 4}})));
    EXPECT_EQ(newer.appName, "Renamed");
    EXPECT_EQ(newer.tag, "v2");
    EXPECT_EQ(newer.appDescription, "Store");
    EXPECT_EQ(newer.ownerID, "user-3");
    EXPECT_EQ(newer.sharingScopeRaw, "local");
    EXPECT_EQ(newer.version, 4);
    EXPECT_FALSE(newer.isArchived);
    EXPECT_FALSE(newer.archivedAt);
    EXPECT_FALSE(newer.archivedBy);
    EXPECT_TRUE(newer.isHidden) << "hidden flags are local";
    EXPECT_EQ(newer.syncStateRaw, "weird") << "update never writes the sync state";
    EXPECT_EQ(newer.registrationDate, app.registrationDate);
}

TEST_F(TeamRecordMappingTest, TimestampsWithAndWithoutFractionsReadOthersDoNot) {
    const auto fractional = makeTestCase(dto<TestCaseDTO>(teamRecordMappingEntity({{"title", "A"}, {"sharingScope", "TEAM"},
                                                                  {"version", 1}})),
                                         clock);
    EXPECT_EQ(fractional.createdAt, teamRecordMappingAt("2024-05-01T10:00:00.123Z"));
    EXPECT_EQ(fractional.updatedAt, teamRecordMappingAt("2024-05-02T10:00:00Z"));

    // A blank in place of the T makes both dates unreadable. The creation date must hold something
    // and falls back to the clock, while the optional update date stays empty.
    auto blank = makeTestCase(dto<TestCaseDTO>(teamRecordMappingEntity({{"title", "A"},
                                                       {"sharingScope", "TEAM"},
                                                       {"version", 1},
                                                       {"createdAt", "2024-05-01 10:00:00"},
                                                       {"updatedAt", "2024-05-01 10:00:00"}})),
                              clock);
    EXPECT_EQ(blank.createdAt, clock.now());
    EXPECT_FALSE(blank.updatedAt);

    // On update the optional date follows the same rule as on creation: the earlier readable value
    // is not kept when the new text cannot be read.
    auto updated = fractional;
    updateTestCase(updated, dto<TestCaseDTO>(teamRecordMappingEntity({{"title", "A"}, {"sharingScope", "TEAM"}, {"version", 2},
                                                     {"updatedAt", "yesterday"}})));
    EXPECT_FALSE(updated.updatedAt) << "an unreadable text clears the optional date";
    EXPECT_EQ(updated.createdAt, fractional.createdAt);
}

TEST_F(TeamRecordMappingTest, TestCaseCreateAndUpdate) {
    // The record carries no status, so its team scope decides it, and it carries a suite id and
    // position that the new entity must not take over.
    const auto tc = makeTestCase(dto<TestCaseDTO>(teamRecordMappingEntity({{"title", "Login"},
                                                          {"testDescription", "Signs in"},
                                                          {"testScript", "[{\"a\":1}]"},
                                                          {"applicationId", kTeamRecordMappingApp},
                                                          {"applicationName", "Shop"},
                                                          {"createdVia", "recorder"},
                                                          {"sharingScope", "TEAM"},
                                                          {"testSuiteId", kOther},
                                                          {"suiteOrd", 4},
                                                          {"version", 2}})),
                                 clock);
    EXPECT_EQ(tc.title, "Login");
    EXPECT_EQ(tc.testDescription, "Signs in");
    EXPECT_EQ(tc.testScript, "[{\"a\":1}]");
    EXPECT_EQ(tc.applicationId, Uuid::fromString(kTeamRecordMappingApp));
    EXPECT_EQ(tc.applicationName, "Shop");
    EXPECT_EQ(tc.createdVia, "recorder");
    EXPECT_EQ(tc.sharingScopeRaw, "team");
    EXPECT_EQ(tc.statusRaw, "ready") << "a team record without status is ready";
    EXPECT_EQ(tc.version, 2);
    EXPECT_FALSE(tc.testSuiteId) << "the record's suite placement is not used";
    EXPECT_FALSE(tc.suiteOrd);
    EXPECT_EQ(tc.syncStateRaw, "synced");

    // The second record leaves out most fields, which for a test case means clearing them. Fields
    // that hold plain text become "", and optional ones become empty, so a partial record wipes
    // local content rather than keeping it.
    auto updated = tc;
    updated.isHidden = true;
    updateTestCase(updated, dto<TestCaseDTO>(teamRecordMappingEntity({{"title", "Login 2"}, {"sharingScope", "PRIVATE"},
                                                     {"version", 3}})));
    EXPECT_EQ(updated.title, "Login 2");
    EXPECT_EQ(updated.testDescription, "");
    EXPECT_FALSE(updated.testScript) << "an absent script clears the local one";
    EXPECT_FALSE(updated.applicationId);
    EXPECT_EQ(updated.applicationName, "");
    // "PRIVATE" is unknown and falls back to local. The status default depends on the scope in the
    // incoming record, not on the stored one: this case was a ready team case and turns into a
    // draft because the new record is local and has no status.
    EXPECT_EQ(updated.sharingScopeRaw, "local");
    EXPECT_EQ(updated.statusRaw, "draft") << "a local record without status is a draft";
    EXPECT_TRUE(updated.isHidden);
}

TEST_F(TeamRecordMappingTest, TestFileCreateNormalizesAndUpdateKeepsLocalFile) {
    const auto record = dto<TestFileInfoDTO>(teamRecordMappingEntity({{"fileName", "shop.apk"},
                                                     {"ownerDisplayName", "Ann"},
                                                     {"applicationId", kTeamRecordMappingApp},
                                                     {"downloadUrl", "https://x/shop.apk"},
                                                     {"checksum", "abc"},
                                                     {"metadataJson", "{}"},
                                                     {"platform", "ANDROID"},
                                                     {"branchKind", "nightly"},
                                                     {"architectures", " arm64 ,\tx86_64 ,,"},
                                                     {"isSimulatorCompatible", true},
                                                     {"sharingScope", "local"}}));
    // The architectures text splits at its commas into " arm64 ", "\tx86_64 " and two empty parts.
    // Trimming the parts and dropping the empty ones leaves "arm64,x86_64".
    const auto file = makeTestFileInfo(record, clock);
    EXPECT_EQ(file.orgId, Uuid::fromString(kTeamRecordMappingOrg));
    EXPECT_EQ(file.ownerDisplayName, "Ann");
    EXPECT_EQ(file.downloadURL, "https://x/shop.apk");
    EXPECT_EQ(file.checksum, "abc");
    // The record has no size, which is stored as 0, so 0 can also mean that the size is not known.
    EXPECT_EQ(file.fileSizeBytes, 0);
    EXPECT_EQ(file.metadataJSON, "{}");
    // The platform is kept as sent. Sessions treat the same field differently: there "ANDROID" in
    // capitals is stored as iOS.
    EXPECT_EQ(file.platformRaw, "ANDROID");
    EXPECT_EQ(file.branchKindRaw, "nightly");
    EXPECT_EQ(file.architecturesRaw, "arm64,x86_64");
    EXPECT_EQ(file.isSimulatorCompatible, true);
    EXPECT_EQ(file.originRaw, "cloud");
    EXPECT_EQ(file.sharingScopeRaw, "team") << "a test file's scope is never read from the record";
    EXPECT_FALSE(file.localFilePath);
    EXPECT_EQ(file.syncStateRaw, "synced");

    // A copy with an attached file and a different origin stands for an entity that has local
    // state. The update must write the record's fields around that state.
    auto local = file;
    local.localFilePath = "/tmp/shop.apk";
    local.localFileAttachedAt = clock.now();
    local.originRaw = "local";
    // The same record is applied again, and it has no version, yet the architectures text changes
    // from "arm64,x86_64" back to the text as sent. Code that reads this field has to cope with
    // both forms.
    updateTestFileInfo(local, record);
    EXPECT_EQ(local.architecturesRaw, " arm64 ,\tx86_64 ,,") << "update stores the text unchanged";
    EXPECT_EQ(local.localFilePath, "/tmp/shop.apk");
    EXPECT_EQ(local.localFileAttachedAt, clock.now());
    EXPECT_EQ(local.originRaw, "local");

    // A list of nothing but commas and blanks has no entries left after trimming, and is stored as
    // no value rather than as an empty text.
    const auto commas = makeTestFileInfo(dto<TestFileInfoDTO>(teamRecordMappingEntity({{"fileName", "a"}, {"sharingScope", "TEAM"},
                                                                      {"architectures", " , ,"}})),
                                         clock);
    EXPECT_FALSE(commas.architecturesRaw);
    EXPECT_EQ(parseArchitectureList("a\n, b"), (std::vector<std::string>{"a\n", "b"})) << "line breaks stay";
}

TEST_F(TeamRecordMappingTest, PresetStepsStatusAndScope) {
    struct Case {
        json steps;
        std::string stored;
    };
    // A null here means that the steps key is left out of the record, as opposed to an empty text,
    // which is sent. Both are stored as "[]", so the stored steps stay readable as a JSON list,
    // while other text is kept as it is.
    for (const auto& c : {Case{json(), "[]"}, Case{json(""), "[]"}, Case{json("[{\"x\":1}]"), "[{\"x\":1}]"}}) {
        json j = teamRecordMappingEntity({{"name", "Sign in"}, {"sharingScope", "TEAM"}, {"version", 1}});
        if (!c.steps.is_null()) j["steps"] = c.steps;
        const auto preset = makeScriptPresetEntity(dto<PresetDTO>(j), clock);
        EXPECT_EQ(preset.stepsJSON, c.stored) << c.steps.dump();
        EXPECT_EQ(preset.statusRaw, "ready");
        EXPECT_EQ(preset.sharingScopeRaw, "team");
        EXPECT_FALSE(preset.isBuiltIn);
        EXPECT_EQ(preset.syncStateRaw, "synced");
    }
    auto preset = makeScriptPresetEntity(
        dto<PresetDTO>(teamRecordMappingEntity({{"name", "A"}, {"sharingScope", "TEAM"}, {"version", 1}, {"isBuiltIn", true}})), clock);
    EXPECT_TRUE(preset.isBuiltIn);
    // The scope "shared" falls back to local by the catalogue rule, and the status stays ready
    // because it is given exactly; without it, a local preset would become a draft. The built-in
    // flag is missing from this record and goes back to false.
    updateScriptPresetEntity(preset, dto<PresetDTO>(teamRecordMappingEntity({{"name", "B"}, {"sharingScope", "shared"},
                                                            {"status", "READY"}, {"version", 2}})));
    EXPECT_EQ(preset.name, "B");
    EXPECT_EQ(preset.sharingScopeRaw, "local");
    EXPECT_EQ(preset.statusRaw, "ready");
    EXPECT_FALSE(preset.isBuiltIn);
    EXPECT_EQ(encodePresetStepsJSON({}), "[]");
}

// For these lists a missing key and an empty list differ: a missing one keeps the local ids, an
// empty one removes them. Treating the two alike would let a record sent without its list empty a
// suite.
TEST_F(TeamRecordMappingTest, SuiteAndPlanListsOnlyWhenCarried) {
    // Nested braces become a JSON object when each entry is a pair starting with a text. The two
    // ids in caseIds are plain texts, not pairs, so that inner list becomes an array.
    auto suite = makeTestSuiteEntity(dto<TestSuiteDTO>(teamRecordMappingEntity({{"name", "Smoke"},
                                                               {"status", "Ready"},
                                                               {"applicationId", kTeamRecordMappingApp},
                                                               {"caseIds", {kOther, kTeamRecordMappingApp}}})),
                                     clock);
    EXPECT_EQ(suite.statusRaw, "draft");
    EXPECT_EQ(suite.caseIds(), (std::vector<Uuid>{Uuid::fromString(kOther), Uuid::fromString(kTeamRecordMappingApp)}));
    // The raw field is compact JSON with the ids in the order sent, here kOther before the
    // application id, although sorting would place them the same way round.
    EXPECT_EQ(suite.caseIdsRaw, std::string("[\"") + kOther + "\",\"" + kTeamRecordMappingApp + "\"]");

    // This record has neither an application nor cases. Both stay as they were, unlike a test case
    // update, where a missing application id clears the stored one.
    updateTestSuiteEntity(suite, dto<TestSuiteDTO>(teamRecordMappingEntity({{"name", "Smoke 2"}, {"status", "READY"}})));
    EXPECT_EQ(suite.name, "Smoke 2");
    EXPECT_EQ(suite.statusRaw, "ready");
    EXPECT_EQ(suite.applicationId, Uuid::fromString(kTeamRecordMappingApp)) << "absent application keeps the local one";
    EXPECT_EQ(suite.caseIds().size(), 2u) << "absent case list keeps the local one";
    // The list is present but empty, so the two stored ids go. The field then holds "[]" and not
    // an empty text.
    updateTestSuiteEntity(suite, dto<TestSuiteDTO>(teamRecordMappingEntity({{"name", "S"}, {"status", "X"},
                                                           {"caseIds", json::array()}})));
    EXPECT_EQ(suite.caseIdsRaw, "[]");

    // A plan created without a suite list starts with "[]", so its field holds a readable list
    // from the beginning.
    auto plan = makeTestPlanEntity(dto<TestPlanDTO>(teamRecordMappingEntity({{"name", "Nightly"}, {"status", "READY"}})), clock);
    EXPECT_EQ(plan.suiteIdsRaw, "[]");
    EXPECT_EQ(plan.planDescription, "");
    EXPECT_EQ(plan.statusRaw, "ready");
    // The lower-case "ready" turns the ready plan into a draft, because suites and plans match the
    // status exactly and have draft as their fallback.
    updateTestPlanEntity(plan, dto<TestPlanDTO>(teamRecordMappingEntity({{"name", "N"}, {"status", "ready"},
                                                        {"suiteIds", {kOther}}})));
    EXPECT_EQ(plan.statusRaw, "draft");
    EXPECT_EQ(plan.suiteIds(), std::vector<Uuid>{Uuid::fromString(kOther)});
    // The list is missing again, so the single id written by the previous update has to survive.
    updateTestPlanEntity(plan, dto<TestPlanDTO>(teamRecordMappingEntity({{"name", "N"}, {"status", "READY"}})));
    EXPECT_EQ(plan.suiteIds().size(), 1u);
}

// Session records have their own base because their defaults hold no updatedAt. As in the other
// helper, keys passed by the test replace the defaults.
json session(json own) {
    json j = {{"id", kTeamRecordMappingId}, {"orgId", kTeamRecordMappingOrg}, {"ownerId", "user-1"}, {"isArchived", false},
              {"createdAt", "2024-05-01T10:00:00Z"}};
    j.update(own);
    return j;
}

TEST_F(TeamRecordMappingTest, SessionCreateConversionsAndDefaults) {
    struct Case {
        json platform;
        json status;
        std::string platformRaw;
        std::string statusRaw;
    };
    // Only the exact text "android" gives android in these rows; "ANDROID" and "ios" both end as
    // iOS, as does a missing platform. A missing status is stored as completed, so a sparse record
    // does not look like a running session.
    for (const auto& c : {Case{json(), json(), "iOS", "completed"}, Case{"android", "running", "android", "running"},
                          Case{"ANDROID", "Completed", "iOS", "completed"}, Case{"ios", "stopped", "iOS", "stopped"}}) {
        // An explicit empty object is needed: empty braces would make a null value, and update()
        // throws when it is given anything but an object.
        json j = session(json::object());
        // Null marks a key to be left out, so the row tests a missing field and not a null one.
        if (!c.platform.is_null()) j["platform"] = c.platform;
        if (!c.status.is_null()) j["status"] = c.status;
        const auto s = makeTestSession(dto<TestSessionDTO>(j), clock);
        EXPECT_EQ(s.platformRaw, c.platformRaw) << j.dump();
        EXPECT_EQ(s.statusRaw, c.statusRaw) << j.dump();
    }
    // One record is mapped twice to show which parts of the result do not depend on the record.
    const auto record = dto<TestSessionDTO>(session(json::object()));
    const auto a = makeTestSession(record, clock);
    const auto b = makeTestSession(record, clock);
    EXPECT_TRUE(a.wipeData);
    EXPECT_FALSE(a.keepAlive);
    EXPECT_EQ(a.sessionTimeout, 120);
    EXPECT_FALSE(a.verboseLogcat);
    EXPECT_EQ(a.applicationName, "");
    // As these ids are made up, two entities built from the same record are not equal, and such an
    // id cannot be used to look up an application.
    EXPECT_NE(a.applicationId, b.applicationId) << "a missing application id is generated each time";
    EXPECT_NE(a.fileId, b.fileId);
    EXPECT_EQ(a.syncStateRaw, "synced");
    EXPECT_FALSE(a.tagIdsRaw);

    // The values are chosen against the defaults above, such as a timeout of 30 instead of 120 and
    // keepAlive true instead of false, so a field that was not read shows up. scriptSucceeded is
    // false, which must not be confused with no result.
    const auto full = makeTestSession(dto<TestSessionDTO>(session({{"applicationId", kTeamRecordMappingApp},
                                                                   {"avdName", "Pixel"},
                                                                   {"avdScreenWidth", 1080},
                                                                   {"simulatorUdid", "U"},
                                                                   {"keepAlive", true},
                                                                   {"sessionTimeout", 30},
                                                                   {"finishedAt", "2024-05-01T10:05:00Z"},
                                                                   {"scriptSucceeded", false},
                                                                   {"origin", "suite"},
                                                                   {"originSuiteId", kOther},
                                                                   {"tagIds", {kOther}}})),
                                      clock);
    EXPECT_EQ(full.applicationId, Uuid::fromString(kTeamRecordMappingApp));
    EXPECT_EQ(full.avdName, "Pixel");
    EXPECT_EQ(full.avdScreenWidth, 1080);
    EXPECT_EQ(full.simulatorUdid, "U");
    EXPECT_TRUE(full.keepAlive);
    EXPECT_EQ(full.sessionTimeout, 30);
    EXPECT_EQ(full.finishedAt, teamRecordMappingAt("2024-05-01T10:05:00Z"));
    EXPECT_EQ(full.scriptSucceeded, false);
    EXPECT_EQ(full.originRaw, "suite");
    EXPECT_EQ(full.originSuiteId, Uuid::fromString(kOther));
    // The tag list is not stored as JSON: one id stands bare, without the brackets and quotes
    // found in a suite's caseIdsRaw.
    EXPECT_EQ(full.tagIdsRaw, kOther);
}

TEST_F(TeamRecordMappingTest, SessionUpdateWritesOnlySharingArchiveAndTags) {
    // Tags and recipients are filled first, so that the update has something to clear.
    auto local = makeTestSession(dto<TestSessionDTO>(session({{"status", "running"},
                                                              {"avdName", "Pixel"},
                                                              {"tagIds", {kOther}},
                                                              {"sharedRecipientIds", {kTeamRecordMappingApp}}})),
                                 clock);
    local.isHidden = true;
    // The copy is taken after the hidden flag is set and serves as the reference for the fields
    // that the update must leave alone.
    const auto before = local;
    // The record mixes fields the update takes over with ones it must ignore. Owner, test case
    // snapshot, archive data, tags and recipients are written, while status, device name and
    // finish time describe the local run and stay.
    updateTestSession(local, dto<TestSessionDTO>(session({{"ownerId", "user-9"},
                                                          {"status", "completed"},
                                                          {"avdName", "Other"},
                                                          {"finishedAt", "2024-05-01T11:00:00Z"},
                                                          {"testCaseSnapshot", "{}"},
                                                          {"isArchived", true},
                                                          {"archivedAt", "2024-05-02T00:00:00Z"},
                                                          {"archivedBy", "user-9"},
                                                          {"tagIds", json::array()}})));
    EXPECT_EQ(local.ownerID, "user-9");
    EXPECT_EQ(local.testCaseSnapshot, "{}");
    EXPECT_TRUE(local.isArchived);
    EXPECT_EQ(local.archivedAt, teamRecordMappingAt("2024-05-02T00:00:00Z"));
    EXPECT_EQ(local.archivedBy, "user-9");
    // For sessions an empty list and a missing one have the same effect, unlike the lists of
    // suites and plans, where a missing list keeps what is stored.
    EXPECT_FALSE(local.tagIdsRaw) << "an empty list clears";
    EXPECT_FALSE(local.sharedRecipientIdsRaw) << "an absent list clears";
    EXPECT_EQ(local.statusRaw, before.statusRaw);
    EXPECT_EQ(local.avdName, before.avdName);
    // The first record had no finish time, so this field has to stay empty although the second
    // record brings one.
    EXPECT_EQ(local.finishedAt, before.finishedAt);
    EXPECT_TRUE(local.isHidden);
}

// Covers the smaller records, whose dates fall back to the clock when unreadable and whose coded
// texts fall back to a fixed value when unknown.
TEST_F(TeamRecordMappingTest, TagsArtifactsAndChangeRecords) {
    const json tag = {{"id", kTeamRecordMappingId}, {"orgId", kTeamRecordMappingOrg}, {"name", "  Flaky "}, {"color", "#FF0000"},
                      {"createdAt", "2024-05-01T10:00:00Z"}, {"updatedAt", "not a date"}};
    auto stored = makeSessionTag(dto<SessionTagDTO>(tag), clock);
    EXPECT_EQ(stored.name, "  Flaky ") << "names are stored as sent";
    EXPECT_EQ(stored.updatedAt, clock.now());
    // Moving the clock separates the fallback used by the update from the one used at creation;
    // without the hour both would give the same moment.
    clock.advance(std::chrono::hours(1));
    json renamed = tag;
    // With this text both dates of the record are unreadable, so the update sets both to the
    // clock. The creation date moves from 2024-05-01 to 2030-01-01 at 01:00, which means a bad
    // date in a later record replaces a good stored one.
    renamed["createdAt"] = "bad";
    updateSessionTag(stored, dto<SessionTagDTO>(renamed), clock);
    EXPECT_EQ(stored.updatedAt, clock.now());
    EXPECT_EQ(stored.createdAt, clock.now()) << "update rewrites the creation date too";

    struct KindCase {
        const char* kind;
        const char* stored;
    };
    // The kind is matched with its letter case, and anything unknown is stored as LOG:
    // "screenshot" in small letters ends there just as "VIDEO" does.
    for (const auto& c : {KindCase{"screenshot", "LOG"}, KindCase{"LOGCAT", "LOGCAT"}, KindCase{"VIDEO", "LOG"},
                          KindCase{"METADATA", "METADATA"}}) {
        const json summary = {{"id", kTeamRecordMappingId},           {"sessionId", kTeamRecordMappingApp}, {"kind", c.kind},
                              {"originalContentType", "image/png"},      {"isCompressed", true},
                              {"sizeBytes", 10},     {"sha256", "ab"},   {"createdAt", "?"}};
        // The new entity counts as uploaded from the start although it has no local file, and a
        // missing file does not by itself mark it as unavailable.
        const auto artifact = makeTestSessionArtifact(ArtifactSummaryDTO::decode(summary.dump()), clock);
        EXPECT_EQ(artifact.kindRaw, c.stored) << c.kind;
        EXPECT_EQ(artifact.createdAt, clock.now());
        EXPECT_EQ(artifact.syncStatusRaw, "uploaded");
        EXPECT_FALSE(artifact.localFilePath);
        EXPECT_FALSE(artifact.isUnavailable);
    }

    struct ChangeCase {
        const char* text;
        const char* stored;
    };
    // Unknown change types are stored as created. The match depends on letter case, so "UPDATED"
    // takes this fallback too, while "restored" is kept.
    for (const auto& c : {ChangeCase{"UPDATED", "created"}, ChangeCase{"restored", "restored"},
                          ChangeCase{"", "created"}, ChangeCase{"renamed", "created"}}) {
        // An empty creation date counts as unreadable and takes the clock's time. Author and
        // snapshot are left out, and they have to stay without a value rather than become empty
        // texts.
        const json record = {{"id", kTeamRecordMappingId},          {"orgId", kTeamRecordMappingOrg},       {"entityType", "TEST_CASE"},
                             {"entityId", kTeamRecordMappingApp},   {"changeType", c.text}, {"createdAt", ""}};
        const auto change = makeChangeRecord(dto<ChangeRecordDTO>(record), clock);
        EXPECT_EQ(change.changeTypeRaw, c.stored) << c.text;
        EXPECT_EQ(change.createdAt, clock.now());
        EXPECT_FALSE(change.authorId);
        EXPECT_FALSE(change.authorName);
        EXPECT_FALSE(change.snapshot);
        // The entity type is copied as sent, capitals included; it does not go through a
        // conversion with a fallback as the change type does.
        EXPECT_EQ(change.entityType, "TEST_CASE");
    }
}

} // namespace
} // namespace kelvora
