/*
 * Runs the connector's read methods against a real store and fake devices, and compares the
 * replies as JSON text. Each test stores its own records through the fixture, calls a method by
 * name and checks the result or the error code with its message. Comparing whole texts also pins
 * the member names, their order and the choice between null, an empty string and a missing member.
 */
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "connector/ConnectorMethodsFixture.h"
#include "domain/script/ScriptStep.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

using testing::ConnectorMethodsTest;

class ConnectorCatalogReadMethodsTest : public ConnectorMethodsTest {};

TEST_F(ConnectorCatalogReadMethodsTest, EmptyStoreGivesEmptyLists) {
    EXPECT_EQ(text(call("testfiles.list")), R"({"files":[]})");
    EXPECT_EQ(text(call("apps.list")), R"({"applications":[]})");
    EXPECT_EQ(text(call("scenario.list")), R"({"scenarios":[]})");
    // Parameters of an unexpected shape do not make this method fail.
    EXPECT_EQ(text(call("devices.list", "[1, 2]")), R"({"devices":[]})");
}

TEST_F(ConnectorCatalogReadMethodsTest, TestFilesAreListedNewestFirstWithNullsWhereUnknown) {
    const auto app = storedApplication("Shop");
    TestFileInfo bare;
    bare.id = Uuid::generate();
    bare.fileName = "bare.apk";
    bare.createdAt = clock.now();
    // An empty bundle identifier is known and stays "" in the reply, while the platform "windows"
    // and the branch kind "feature" set below come out as null.
    bare.bundleIdentifier = "";
    bare.localFilePath = "";
    bare.platformRaw = "windows";
    bare.branchKindRaw = "feature";
    testFiles.insert(bare);
    // Separates the creation times by five seconds, so that newest first has one possible order:
    // shop.ipa, then bare.apk.
    clock.advance(std::chrono::seconds(5));

    // Starts as a copy of the bare record, so each field that should differ has to be set again,
    // the id above all.
    TestFileInfo full = bare;
    full.id = Uuid::generate();
    full.fileName = "shop.ipa";
    full.applicationId = app.id;
    full.platformRaw = "iOS";
    full.originRaw = "local";
    full.branchKindRaw = "production";
    full.bundleIdentifier = "com.shop";
    full.shortVersion = "1.2";
    full.buildNumber = "42";
    // Larger than a 32-bit integer can hold, so a narrowing anywhere on the way to the JSON would
    // show.
    full.fileSizeBytes = 5'000'000'000;
    // The path itself is not in the reply; it only turns "attached" to true, where the empty path
    // above gives false.
    full.localFilePath = "/builds/shop.ipa";
    full.isSimulatorCompatible = true;
    // The extra 250 milliseconds must not show: the expected text is formatted from the clock
    // without them.
    full.createdAt = clock.now() + std::chrono::milliseconds(250);
    testFiles.insert(full);

    // Differs from the bare file only in its id and the archived flag, so the flag alone explains
    // why it is missing from the reply.
    TestFileInfo archived = bare;
    archived.id = Uuid::generate();
    archived.isArchived = true;
    testFiles.insert(archived);

    const auto files = call("testfiles.list");
    const std::string created = formatIso8601(clock.now());
    EXPECT_EQ(text(files),
              R"({"files":[{"appId":")" + app.id.toString() +
                  R"(","attached":true,"branchKind":"production","buildNumber":"42","bundleIdentifier":"com.shop",)"
                  R"("createdAt":")" + created + R"(","fileId":")" + full.id.toString() +
                  R"(","fileName":"shop.ipa","fileSizeBytes":5000000000,"origin":"local","platform":"iOS",)"
                  R"("shortVersion":"1.2","simulatorCompatible":true},)"
                  R"({"appId":null,"attached":false,"branchKind":null,"buildNumber":null,"bundleIdentifier":"",)"
                  R"("createdAt":")" + formatIso8601(clock.now() - std::chrono::seconds(5)) + R"(","fileId":")" +
                  bare.id.toString() +
                  R"(","fileName":"bare.apk","fileSizeBytes":0,"origin":"cloud","platform":null,)"
                  R"("shortVersion":null,"simulatorCompatible":null}]})");
}

TEST_F(ConnectorCatalogReadMethodsTest, ApplicationsLeaveOutHiddenAndArchivedOnes) {
    // The empty tag and description are written as null, but the empty name stays "".
    TestedApplication blank(Uuid::generate(), "", "", "", clock.now());
    applications.insert(blank);
    storedApplication("Hidden", true);
    storedApplication("Archived", false, true);
    // Registered an hour after the blank one and stored last, yet expected first.
    TestedApplication tagged(Uuid::generate(), "Shop", "v2", "The shop", clock.now() + std::chrono::hours(1));
    applications.insert(tagged);

    EXPECT_EQ(text(call("apps.list")),
              R"({"applications":[{"appId":")" + tagged.id.toString() +
                  R"(","description":"The shop","name":"Shop","registeredAt":")" +
                  formatIso8601(tagged.registrationDate) + R"(","tag":"v2"},{"appId":")" + blank.id.toString() +
                  R"(","description":null,"name":"","registeredAt":")" + formatIso8601(blank.registrationDate) +
                  R"(","tag":null}]})");
}

TEST_F(ConnectorCatalogReadMethodsTest, ScenariosCountTheirStepsAndListHiddenButNotArchivedOnes) {
    const auto plain = storedTestCase("Plain", [](TestCase& c) {
        // Without an application the row has a null appId, and the empty name becomes a null
        // appName.
        c.applicationId.reset();
        c.applicationName = "";
        // A script that cannot be parsed counts as 0 steps and does not fail the whole list.
        c.testScript = "not json";
    });
    const auto edited = storedTestCase("Edited", [&](TestCase& c) {
        // Unlike in apps.list, hidden does not mean left out here; only the archived case is
        // missing below.
        c.isHidden = true;
        c.statusRaw = "ready";
        c.testScript = ScriptStep::encodeSteps({ScriptStep(BrickType::wait, 0), ScriptStep(BrickType::backPress, 1)});
        // This time is what the row shows as updatedAt. The plain case sets none, so its row falls
        // back to createdAt.
        c.updatedAt = clock.now() + std::chrono::minutes(3);
    });
    storedTestCase("Gone", [](TestCase& c) { c.isArchived = true; });

    const auto list = call("scenario.list");
    const auto& rows = *list.member("scenarios")->asArray();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(text(rows[0]), R"({"appId":")" + edited.applicationId->toString() + R"(","appName":"Shop","scenarioId":")" +
                                 edited.id.toString() + R"(","status":"ready","stepCount":2,"title":"Edited","updatedAt":")" +
                                 formatIso8601(*edited.updatedAt) + R"("})");
    EXPECT_EQ(text(rows[1]), R"({"appId":null,"appName":null,"scenarioId":")" + plain.id.toString() +
                                 R"(","status":"draft","stepCount":0,"title":"Plain","updatedAt":")" +
                                 formatIso8601(plain.createdAt) + R"("})");
}

TEST_F(ConnectorCatalogReadMethodsTest, ScenarioGetFindsAnyCaseAndQuotesTheIdAsSent) {
    // Archived on purpose: scenario.list leaves such a case out, but scenario.get still finds it
    // by its id.
    const auto archived = storedTestCase("Login", [](TestCase& c) {
        c.isArchived = true;
        c.testDescription = "Signs in";
        c.testScript = ScriptStep::encodeSteps({ScriptStep(BrickType::wait, 0)});
    });
    // The id is sent in lower case, but the reply carries the stored id in its own spelling.
    const std::string lower = lowercased(archived.id);

    const auto got = call("scenario.get", R"({"id": ")" + lower + R"("})");
    EXPECT_EQ(*got.member("scenarioId")->asString(), archived.id.toString());
    EXPECT_EQ(*got.member("title")->asString(), "Login");
    const auto* document = got.member("scenario");
    ASSERT_TRUE(document && document->isObject());
    EXPECT_EQ(*document->member("schemaVersion")->asString(), "1");
    EXPECT_EQ(*document->member("description")->asString(), "Signs in");
    ASSERT_EQ(document->member("steps")->asArray()->size(), 1u);

    // Well formed but not stored, so it passes the parameter check and ends in -32020. The message
    // must repeat the lower-case letters as they were sent.
    const std::string missing = "0000000a-0000-4000-8000-00000000000b";
    EXPECT_EQ(failure("scenario.get", R"({"id": ")" + missing + R"("})"),
              std::make_pair(std::int64_t{-32020}, "scenario " + missing + " not found"));
    // A number, an empty string, a malformed id and null parameters all end in the same -32602,
    // before any lookup can report "not found".
    for (const auto* params : {R"({"id": 42})", R"({"id": ""})", R"({"id": "nope"})", "null"})
        EXPECT_EQ(failure("scenario.get", params),
                  std::make_pair(std::int64_t{-32602}, std::string("scenario.get requires a valid 'id'")))
            << params;
}

TEST_F(ConnectorCatalogReadMethodsTest, DevicesAreWrittenWithEveryMember) {
    // Between them the two devices leave each optional field empty once, which shows that unknown
    // values are written as null and the member is kept.
    devices.list = {{"Pixel", "avd", "Pixel 7", "android", std::nullopt, "Android 14 (API 34)", true, false, "play"},
                    {"R58", "adb", "R58", "android", "unauthorized", std::nullopt, false, std::nullopt, std::nullopt}};
    // The delimiter j is needed because the text contains a closing parenthesis followed by a
    // quote, in "(API 34)", which would end a plain raw string.
    EXPECT_EQ(text(call("devices.list")),
              R"j({"devices":[{"id":"Pixel","imageType":"play","kind":"avd","name":"Pixel 7","platform":"android",)j"
              R"j("ready":true,"rootCapable":false,"state":null,"version":"Android 14 (API 34)"},)j"
              R"j({"id":"R58","imageType":null,"kind":"adb","name":"R58","platform":"android","ready":false,)j"
              R"j("rootCapable":null,"state":"unauthorized","version":null}]})j");
}

TEST_F(ConnectorCatalogReadMethodsTest, CheckRootNeedsADeviceIdAndReportsTheCheck) {
    // The leading space is part of the id: it is neither trimmed for the check nor in the reply.
    EXPECT_EQ(text(call("device.checkRoot", R"({"deviceId": " emulator-5554"})")),
              R"({"detail":"userdebug","deviceId":" emulator-5554","rootCapable":true,"source":"probe"})");
    // No parameters at all, an empty id and an id that is not a string are refused alike.
    for (const auto& params : {std::optional<std::string>(), std::optional<std::string>(R"({"deviceId": ""})"),
                                                    std::optional<std::string>(R"({"deviceId": 5})")})
        EXPECT_EQ(failure("device.checkRoot", params),
                  std::make_pair(std::int64_t{-32602}, std::string("device.checkRoot requires a 'deviceId'")));
    // Holds just the one valid id, so the refused calls never reached the checker.
    EXPECT_EQ(rootChecker.asked, std::vector<std::string>{" emulator-5554"});
    EXPECT_EQ(failure("testfile.register", R"({"anything": 1})"),
              std::make_pair(std::int64_t{-32004}, std::string("testfile.register is not implemented yet")));
}

TEST_F(ConnectorCatalogReadMethodsTest, AFailingStoreReadNamesTheMethod) {
    // Dropping the tables makes the reads themselves fail while the store stays open.
    store.write([](SQLite::Database& db) {
        for (const char* table : {"TestFileInfo", "TestedApplication", "TestCase"})
            db.exec(std::string("DROP TABLE \"") + table + "\"");
    });
    for (const std::string method : {"testfiles.list", "apps.list", "scenario.list"}) {
        const auto [code, message] = failure(method);
        EXPECT_EQ(code, -32603);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the message is the database's own text and is not pinned.
        EXPECT_EQ(message.rfind(method + " failed: ", 0), 0u) << message;
    }
    // The id is valid, so the error comes from the read (-32603) and not from the parameter check
    // (-32602).
    const auto [code, message] = failure("scenario.get", R"({"id": "0000000A-0000-4000-8000-00000000000B"})");
    EXPECT_EQ(code, -32603);
    EXPECT_EQ(message.rfind("scenario.get failed: ", 0), 0u) << message;
}

} // namespace
} // namespace kelvora
