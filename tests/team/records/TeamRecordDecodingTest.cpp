// Strict decoding of the team API's reply records.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "support/DecodingError.h"
#include "team/records/AuthoringNotesRecords.h"
#include "team/records/CatalogueRecords.h"
#include "team/records/ChangeRecordRecords.h"
#include "team/records/SyncRecords.h"
#include "team/records/TestSessionRecords.h"

namespace kelvora {
namespace {

using nlohmann::json;

constexpr const char* kId = "0F8FAD5B-D9CB-469F-A165-70867728950E";
constexpr const char* kOrg = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";
constexpr const char* kApp = "A8098C1A-F86E-11DA-BD1A-00112444BE1E";

json head() { return {{"id", kId}, {"orgId", kOrg}, {"ownerId", "user-1"}}; }
json tail() {
    return {{"isArchived", false}, {"createdAt", "2025-03-01T09:15:02.123Z"}, {"updatedAt", "2025-03-01T09:15:02Z"}};
}
json entity(json own) {
    json j = head();
    j.update(own);
    j.update(tail());
    return j;
}

json minimalApplication() { return entity({{"appName", "Shop"}, {"sharingScope", "TEAM"}, {"version", 1}}); }
json minimalTestCase() { return entity({{"title", "Login"}, {"sharingScope", "PRIVATE"}, {"version", 3}}); }
json minimalTestFile() { return entity({{"fileName", "shop.apk"}, {"sharingScope", "TEAM"}}); }
json minimalPreset() { return entity({{"name", "Sign in"}, {"sharingScope", "LOCAL"}, {"version", 1}}); }
json minimalSuite() { return entity({{"name", "Smoke"}, {"status", "DRAFT"}}); }
json minimalPlan() { return entity({{"name", "Nightly"}, {"status", "TEAM"}}); }
json minimalSession() {
    return {{"id", kId}, {"orgId", kOrg}, {"ownerId", "user-1"}, {"isArchived", false}, {"createdAt", "2025-03-01T09:15:02Z"}};
}
json minimalTag() {
    return {{"id", kId}, {"orgId", kOrg}, {"name", "Flaky"}, {"color", "#FF8800"},
            {"createdAt", "2025-03-01T09:15:02Z"}, {"updatedAt", "2025-03-01T09:15:02Z"}};
}
json minimalChangeRecord() {
    return {{"id", kId},           {"orgId", kOrg},          {"entityType", "TEST_CASE"},
            {"entityId", kApp},    {"changeType", "updated"}, {"createdAt", "2025-03-01T09:15:02Z"}};
}
json minimalIndex() {
    return {{"appId", kApp}, {"language", "en"}, {"topics", json::array()}, {"maxBytesPerTopic", 16384}, {"maxTopics", 20}};
}
json minimalTopic() {
    return {{"appId", kApp},   {"topic", "login"}, {"kind", "flow"}, {"description", "How to sign in"},
            {"notes", "Tap"},  {"language", "en"}, {"size", 3},      {"limit", 16384}};
}

// A value of another JSON type than the one a key holds.
json wrongTypeFor(const json& value) {
    if (value.is_string()) return 12;
    if (value.is_boolean()) return "true";
    if (value.is_number()) return "1";
    return "x";
}

struct RecordKind {
    const char* name;
    std::function<json()> minimal;
    std::function<void(const std::string&)> decode;
    std::vector<std::string> required;
};

const std::vector<RecordKind>& recordKinds() {
    static const std::vector<RecordKind> kinds{
        {"ApplicationDTO", minimalApplication, [](const std::string& s) { ApplicationDTO::decode(s); },
         {"id", "orgId", "ownerId", "appName", "sharingScope", "version", "isArchived", "createdAt", "updatedAt"}},
        {"TestCaseDTO", minimalTestCase, [](const std::string& s) { TestCaseDTO::decode(s); },
         {"id", "orgId", "ownerId", "title", "sharingScope", "version", "isArchived", "createdAt", "updatedAt"}},
        {"TestFileInfoDTO", minimalTestFile, [](const std::string& s) { TestFileInfoDTO::decode(s); },
         {"id", "orgId", "ownerId", "fileName", "sharingScope", "isArchived", "createdAt", "updatedAt"}},
        {"PresetDTO", minimalPreset, [](const std::string& s) { PresetDTO::decode(s); },
         {"id", "orgId", "ownerId", "name", "sharingScope", "version", "isArchived", "createdAt", "updatedAt"}},
        {"TestSuiteDTO", minimalSuite, [](const std::string& s) { TestSuiteDTO::decode(s); },
         {"id", "orgId", "ownerId", "name", "status", "isArchived", "createdAt", "updatedAt"}},
        {"TestPlanDTO", minimalPlan, [](const std::string& s) { TestPlanDTO::decode(s); },
         {"id", "orgId", "ownerId", "name", "status", "isArchived", "createdAt", "updatedAt"}},
        {"TestSessionDTO", minimalSession, [](const std::string& s) { TestSessionDTO::decode(s); },
         {"id", "orgId", "ownerId", "isArchived", "createdAt"}},
        {"SessionTagDTO", minimalTag, [](const std::string& s) { SessionTagDTO::decode(s); },
         {"id", "orgId", "name", "color", "createdAt", "updatedAt"}},
        {"ChangeRecordDTO", minimalChangeRecord, [](const std::string& s) { ChangeRecordDTO::decode(s); },
         {"id", "orgId", "entityType", "entityId", "changeType", "createdAt"}},
        {"AuthoringNotesIndexDTO", minimalIndex, [](const std::string& s) { AuthoringNotesIndexDTO::decode(s); },
         {"appId", "language", "topics", "maxBytesPerTopic", "maxTopics"}},
        {"AuthoringNotesTopicDTO", minimalTopic, [](const std::string& s) { AuthoringNotesTopicDTO::decode(s); },
         {"appId", "topic", "kind", "description", "notes", "language", "size", "limit"}},
        {"DeleteNotesTopicResponseDTO", [] { return json{{"appId", kApp}, {"topic", "login"}, {"deleted", false}}; },
         [](const std::string& s) { DeleteNotesTopicResponseDTO::decode(s); }, {"appId", "topic", "deleted"}},
        {"ResetNotesResponseDTO", [] { return json{{"appId", kApp}, {"deletedCount", 4}}; },
         [](const std::string& s) { ResetNotesResponseDTO::decode(s); }, {"appId", "deletedCount"}},
    };
    return kinds;
}

TEST(TeamRecordDecodingTest, EveryRecordDecodesItsMinimumAndRefusesEachRequiredKeyMissingNullOrMistyped) {
    for (const auto& kind : recordKinds()) {
        SCOPED_TRACE(kind.name);
        const json minimal = kind.minimal();
        EXPECT_NO_THROW(kind.decode(minimal.dump()));
        json extra = minimal;
        extra["addedLater"] = {{"nested", {1, 2, {{"deeper", nullptr}}}}};
        EXPECT_NO_THROW(kind.decode(extra.dump())) << "an unknown key is ignored";
        for (const auto& key : kind.required) {
            SCOPED_TRACE(key);
            json missing = minimal;
            missing.erase(key);
            EXPECT_THROW(kind.decode(missing.dump()), DecodingError);
            json null = minimal;
            null[key] = nullptr;
            EXPECT_THROW(kind.decode(null.dump()), DecodingError);
            json mistyped = minimal;
            mistyped[key] = wrongTypeFor(minimal[key]);
            EXPECT_THROW(kind.decode(mistyped.dump()), DecodingError);
        }
        EXPECT_THROW(kind.decode("[]"), DecodingError);
        EXPECT_THROW(kind.decode(""), DecodingError);
    }
}

TEST(TeamRecordDecodingTest, NumbersAreWholeSixtyFourBitValues) {
    struct Case {
        const char* name;
        std::function<json()> base;
        const char* key;
        json value;
        bool decodes;
    };
    const Case cases[] = {
        {"version 12.5", minimalApplication, "version", 12.5, false},
        {"version 2^40", minimalApplication, "version", 1099511627776LL, true},
        {"version as text", minimalApplication, "version", "3", false},
        {"file size of five thousand million", minimalTestFile, "fileSizeBytes", 5000000000LL, true},
        {"file size a fraction", minimalTestFile, "fileSizeBytes", 1.5, false},
        {"suite position 2^33", minimalTestCase, "suiteOrd", 8589934592LL, true},
        {"notes revision 2^35", minimalIndex, "notesRevision", 34359738368LL, true},
        {"topic size a fraction", minimalTopic, "size", 3.25, false},
    };
    for (const auto& c : cases) {
        json j = c.base();
        j[c.key] = c.value;
        const auto decode = [&] {
            if (j.contains("appName")) return (void)ApplicationDTO::decode(j.dump());
            if (j.contains("title")) return (void)TestCaseDTO::decode(j.dump());
            if (j.contains("fileName")) return (void)TestFileInfoDTO::decode(j.dump());
            if (j.contains("notes")) return (void)AuthoringNotesTopicDTO::decode(j.dump());
            (void)AuthoringNotesIndexDTO::decode(j.dump());
        };
        if (c.decodes) EXPECT_NO_THROW(decode()) << c.name;
        else EXPECT_THROW(decode(), DecodingError) << c.name;
    }
    json file = minimalTestFile();
    file["fileSizeBytes"] = 5000000000LL;
    EXPECT_EQ(TestFileInfoDTO::decode(file.dump()).fileSizeBytes, 5000000000LL);
}

TEST(TeamRecordDecodingTest, OptionalValuesAreNoneWhenAbsentOrNullAndListsStayAbsent) {
    const auto app = ApplicationDTO::decode(minimalApplication().dump());
    EXPECT_EQ(app.id.toString(), kId);
    EXPECT_FALSE(app.tag || app.appDescription || app.archivedAt || app.archivedBy);

    json suite = minimalSuite();
    EXPECT_FALSE(TestSuiteDTO::decode(suite.dump()).caseIds) << "absent caseIds is none, not empty";
    suite["caseIds"] = json::array();
    EXPECT_EQ(TestSuiteDTO::decode(suite.dump()).caseIds, std::vector<Uuid>{});
    suite["caseIds"] = {kApp, "0f8fad5b-d9cb-469f-a165-70867728950e"};
    EXPECT_EQ(TestSuiteDTO::decode(suite.dump()).caseIds,
              (std::vector<Uuid>{Uuid::fromString(kApp), Uuid::fromString(kId)}));
    suite["caseIds"] = {kApp, "not-a-uuid"};
    EXPECT_THROW(TestSuiteDTO::decode(suite.dump()), DecodingError);

    json file = minimalTestFile();
    file["isSimulatorCompatible"] = nullptr;
    file["archivedAt"] = "yesterday";
    const auto decodedFile = TestFileInfoDTO::decode(file.dump());
    EXPECT_FALSE(decodedFile.isSimulatorCompatible);
    EXPECT_EQ(decodedFile.archivedAt, "yesterday") << "timestamps stay text";
    EXPECT_FALSE(TestCaseDTO::decode(minimalTestCase().dump()).status);
}

TEST(TeamRecordDecodingTest, SessionRecordKeepsItsFieldsAndFailsOnOneBadArtifact) {
    json session = minimalSession();
    session["id"] = "0f8fad5b-d9cb-469f-a165-70867728950e";
    auto decoded = TestSessionDTO::decode(session.dump());
    EXPECT_EQ(decoded.id, Uuid::fromString(kId)) << "lower-case ids read as the same id";
    EXPECT_FALSE(decoded.platform || decoded.tagIds || decoded.artifacts || decoded.simulatorRuntimeIdentifier);

    session["simulatorRuntime"] = "com.apple.CoreSimulator.SimRuntime.iOS-17-2";
    session["simulatorRuntimeIdentifier"] = "com.apple.CoreSimulator.SimRuntime.iOS-17-5";
    session["tagIds"] = json::array();
    session["sessionTimeout"] = 300;
    const json artifact = {{"id", kApp},       {"sessionId", kId},      {"kind", "LOG"},
                           {"originalContentType", "text/plain"},     {"isCompressed", true},
                           {"sizeBytes", 5000000000LL},               {"sha256", "ab"},
                           {"createdAt", "2025-03-01T09:15:02Z"}};
    session["artifacts"] = {artifact};
    decoded = TestSessionDTO::decode(session.dump());
    EXPECT_EQ(decoded.simulatorRuntimeIdentifier, "com.apple.CoreSimulator.SimRuntime.iOS-17-5");
    EXPECT_EQ(decoded.tagIds, std::vector<Uuid>{});
    ASSERT_TRUE(decoded.artifacts);
    EXPECT_EQ(decoded.artifacts->at(0).sizeBytes, 5000000000LL);

    json broken = artifact;
    broken.erase("sha256");
    session["artifacts"] = {artifact, broken};
    EXPECT_THROW(TestSessionDTO::decode(session.dump()), DecodingError);
}

json emptySyncPage() {
    return {{"applications", json::array()}, {"testCases", json::array()},     {"testFileInfos", json::array()},
            {"presets", json::array()},      {"testSessions", json::array()},  {"changeRecords", json::array()}};
}

TEST(TeamRecordDecodingTest, SyncPageNeedsItsSixListsAndFailsWholeOnOneBadElement) {
    const auto empty = SyncResponseDTO::decode(emptySyncPage().dump());
    EXPECT_FALSE(empty.testSuites || empty.testPlans || empty.sessionTags || empty.notesRevisions ||
                 empty.syncTimestamp || empty.cursor || empty.hasMore || empty.nextSince);

    for (const char* key : {"applications", "testCases", "testFileInfos", "presets", "testSessions", "changeRecords"}) {
        json page = emptySyncPage();
        page.erase(key);
        EXPECT_THROW(SyncResponseDTO::decode(page.dump()), DecodingError) << key << " missing";
        page[key] = nullptr;
        EXPECT_THROW(SyncResponseDTO::decode(page.dump()), DecodingError) << key << " null";
    }

    json page = emptySyncPage();
    page["testSuites"] = nullptr;
    page["hasMore"] = nullptr;
    page["notesRevisions"] = {{{"appId", kApp}, {"notesRevision", 8589934593LL}}};
    page["sessionTags"] = {minimalTag()};
    page["testSessions"] = {minimalSession(), minimalSession()};
    page["testSessions"][1]["extra"] = {{"deep", {{"deeper", true}}}};
    auto decoded = SyncResponseDTO::decode(page.dump());
    EXPECT_FALSE(decoded.testSuites);
    EXPECT_FALSE(decoded.hasMore);
    EXPECT_EQ(decoded.testSessions.size(), 2u);
    ASSERT_TRUE(decoded.notesRevisions);
    EXPECT_EQ(decoded.notesRevisions->at(0).notesRevision, 8589934593LL);

    page["hasMore"] = false;
    EXPECT_EQ(SyncResponseDTO::decode(page.dump()).hasMore, false);
    for (const json& bad : {json("true"), json(1)}) {
        page["hasMore"] = bad;
        EXPECT_THROW(SyncResponseDTO::decode(page.dump()), DecodingError) << bad.dump();
    }
    page["hasMore"] = true;
    page["testSessions"][1].erase("ownerId");
    try {
        SyncResponseDTO::decode(page.dump());
        ADD_FAILURE() << "one bad session must fail the page";
    } catch (const DecodingError& e) {
        EXPECT_NE(e.detail().find("testSessions"), std::string::npos) << e.detail();
    }
}

TEST(TeamRecordDecodingTest, SearchPageRequiresHasMoreAndAWholeCursor) {
    json page = {{"items", {minimalSession()}}, {"hasMore", true}, {"nextCursor", nullptr}};
    auto decoded = SearchTestSessionResponseDTO::decode(page.dump());
    EXPECT_FALSE(decoded.nextCursor);
    EXPECT_TRUE(decoded.hasMore);

    page["nextCursor"] = {{"createdAt", "2025-03-01T09:15:02.123Z"}, {"id", kId}};
    decoded = SearchTestSessionResponseDTO::decode(page.dump());
    ASSERT_TRUE(decoded.nextCursor);
    EXPECT_EQ(decoded.nextCursor->id, Uuid::fromString(kId));

    json noId = page;
    noId["nextCursor"].erase("id");
    EXPECT_THROW(SearchTestSessionResponseDTO::decode(noId.dump()), DecodingError);
    json nullMore = page;
    nullMore["hasMore"] = nullptr;
    EXPECT_THROW(SearchTestSessionResponseDTO::decode(nullMore.dump()), DecodingError);
    json badItem = page;
    badItem["items"].push_back(json{{"id", kId}});
    EXPECT_THROW(SearchTestSessionResponseDTO::decode(badItem.dump()), DecodingError);
}

TEST(TeamRecordDecodingTest, ChangeHistoryPageCountsInSixtyFourBits) {
    EXPECT_EQ(ChangeRecordListResponseDTO::decode(R"({"content":[],"totalElements":0})").content.size(), 0u);
    const json page = {{"content", {minimalChangeRecord()}}, {"totalElements", 4294967297LL}};
    const auto decoded = ChangeRecordListResponseDTO::decode(page.dump());
    EXPECT_EQ(decoded.totalElements, 4294967297LL);
    EXPECT_EQ(decoded.content.at(0).changeType, "updated");
    EXPECT_FALSE(decoded.content.at(0).authorId || decoded.content.at(0).snapshot);
    EXPECT_THROW(ChangeRecordListResponseDTO::decode(R"({"content":[],"totalElements":12.5})"), DecodingError);
    EXPECT_THROW(ChangeRecordListResponseDTO::decode(R"({"content":[]})"), DecodingError);

    json upper = minimalChangeRecord();
    upper["changeType"] = "UPDATED";
    upper["snapshot"] = "not json {";
    const auto kept = ChangeRecordDTO::decode(upper.dump());
    EXPECT_EQ(kept.changeType, "UPDATED");
    EXPECT_EQ(kept.snapshot, "not json {");
}

TEST(TeamRecordDecodingTest, NotesRecordsFollowTheirPresenceRules) {
    json index = minimalIndex();
    index["topics"] = {{{"topic", "login"}, {"kind", "flow"}, {"description", "d"}, {"size", 0}}};
    const auto decoded = AuthoringNotesIndexDTO::decode(index.dump());
    EXPECT_FALSE(decoded.notesRevision);
    EXPECT_FALSE(decoded.topics.at(0).id || decoded.topics.at(0).updatedAt || decoded.topics.at(0).updatedBy);

    json badTopic = index;
    badTopic["topics"].push_back(json{{"topic", "x"}});
    EXPECT_THROW(AuthoringNotesIndexDTO::decode(badTopic.dump()), DecodingError);
    const json indexes = {{"indexes", {index, badTopic}}};
    EXPECT_THROW(AuthoringNotesIndexesResponseDTO::decode(indexes.dump()), DecodingError);
    EXPECT_TRUE(AuthoringNotesIndexesResponseDTO::decode(R"({"indexes":[]})").indexes.empty());
    EXPECT_THROW(AuthoringNotesIndexesResponseDTO::decode("{}"), DecodingError);

    json topic = minimalTopic();
    topic["notes"] = "";
    EXPECT_EQ(AuthoringNotesTopicDTO::decode(topic.dump()).notes, "");
    EXPECT_FALSE(DeleteNotesTopicResponseDTO::decode(
                     json{{"appId", kApp}, {"topic", "t"}, {"deleted", false}}.dump()).reason);
}

} // namespace
} // namespace kelvora
