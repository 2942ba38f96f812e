// The request bodies of the team API: their exact JSON and their read-back as outbox payloads.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "domain/TestSession.h"
#include "support/DateTime.h"
#include "support/DecodingError.h"
#include "team/records/AuthoringNotesRecords.h"
#include "team/records/CatalogueRequestRecords.h"
#include "team/records/ISO8601Date.h"
#include "team/records/RecordEncodingError.h"
#include "team/records/TestSessionRecords.h"

namespace kelvora {
namespace {

using nlohmann::json;

// Both ids are parsed from lower-case text, while the expected bodies below spell them in upper
// case. An encoder that echoed its input would therefore fail the body tests.
const Uuid kA = Uuid::fromString("0f8fad5b-d9cb-469f-a165-70867728950e");
const Uuid kB = Uuid::fromString("7c9e6679-7425-40de-944b-e07fc1f90ae7");

// Encodes, stores as text, reads back: the record must come back equal.
template <class T>
void expectRoundTrip(const T& record, const char* name) {
    // T needs encode(), a static decode() and operator==, so a record type must offer all three
    // before it can be checked here. The stored text is kept in a variable so that a failure
    // prints the payload itself.
    const std::string stored = record.encode();
    EXPECT_EQ(T::decode(stored), record) << name << ": " << stored;
}

// The records are filled by position, so inserting or moving a struct member shifts these values.
// The samples mix missing, empty and filled texts because equality tells them apart: the empty
// second text of the application update has to come back as empty text, not as a missing value.
TEST(TeamRequestRecordsTest, EveryRequestRecordSurvivesTheOutboxPayloadRoundTrip) {
    expectRoundTrip(CreateApplicationRequestDTO{"Shop", "S", "An app", kA}, "create application");
    expectRoundTrip(CreateApplicationRequestDTO{"Shop", std::nullopt, std::nullopt, std::nullopt}, "name only");
    expectRoundTrip(UpdateApplicationRequestDTO{"Shop 2", "", std::nullopt, 7}, "update application");
    // The script is JSON carried as a plain string inside a JSON body, so its quotes have to be
    // escaped on writing and restored on reading.
    expectRoundTrip(CreateTestCaseRequestDTO{"Login", "d", R"([{"type":"tap","text":"Sign in"}])", kA, "Shop", kB,
                                             "recorder"},
                    "create test case");
    expectRoundTrip(UpdateTestCaseRequestDTO{"Login", std::nullopt, "[]", kA, "Shop", 4}, "update test case");
    // The size 5000000000 does not fit in 32 bits, and the flag is false rather than missing. Both
    // would be lost by a decoder that narrows numbers or treats false as no value.
    expectRoundTrip(CreateTestFileInfoRequestDTO{kA, kB, "shop.apk", "https://files.example/shop.apk?sig=abc", "ff00",
                                                 5000000000LL, "android", "com.shop", "1.2", "45", "14.0",
                                                 "arm64,x86_64", false, "working", "nightly"},
                    "create test file");
    expectRoundTrip(CreatePresetRequestDTO{kA, "Sign in", std::nullopt, "[]", "LOCAL"}, "create preset");
    expectRoundTrip(UpdatePresetRequestDTO{"Sign in", "desc", "[]", 2}, "update preset");
    expectRoundTrip(CreateTestSuiteRequestDTO{kA, kB, "Smoke", std::nullopt}, "create suite");
    expectRoundTrip(UpdateTestSuiteRequestDTO{"Smoke", "all"}, "update suite");
    // The repeated id and the unsorted order are deliberate input: a record that kept its ids in a
    // set, or sorted them, would not come back equal.
    expectRoundTrip(SetSuiteCasesRequestDTO{{kB, kA, kB}}, "set suite cases");
    expectRoundTrip(CreateTestPlanRequestDTO{std::nullopt, "Nightly", "night"}, "create plan");
    expectRoundTrip(UpdateTestPlanRequestDTO{"Nightly", std::nullopt}, "update plan");
    expectRoundTrip(SetPlanSuitesRequestDTO{{}}, "set plan suites");
}

// The comparison is made on the text, so key order, spacing and left-out keys all count. A missing
// optional drops its key, while an empty text keeps it: the second row has a tag of "" and no
// description, and its body holds "tag":"" followed directly by the id.
TEST(TeamRequestRecordsTest, BodiesAreWrittenInFieldOrderWithoutNullsAndWithUpperCaseIds) {
    struct Case {
        const char* name;
        std::string encoded;
        const char* expected;
    };
    // The bodies are encoded while this table is being built, so an encode() that throws ends the
    // test before any row is compared.
    const Case cases[] = {
        {"a name alone", CreateApplicationRequestDTO{"Shop", {}, {}, {}}.encode(), R"({"appName":"Shop"})"},
        {"id last on an application",
         CreateApplicationRequestDTO{"Shop", "", {}, kA}.encode(),
         R"({"appName":"Shop","tag":"","id":"0F8FAD5B-D9CB-469F-A165-70867728950E"})"},
        {"version always", UpdateApplicationRequestDTO{"Shop", {}, {}, 0}.encode(), R"({"appName":"Shop","version":0})"},
        {"id sixth on a test case", CreateTestCaseRequestDTO{"T", {}, {}, {}, {}, kB, "ai"}.encode(),
         R"({"title":"T","id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","createdVia":"ai"})"},
        {"false written, size above 4 GiB",
         CreateTestFileInfoRequestDTO{{}, kA, "a.ipa", "u", {}, 5000000000LL, {}, {}, {}, {}, {}, {}, false, "working", {}}
             .encode(),
         R"({"applicationId":"0F8FAD5B-D9CB-469F-A165-70867728950E","fileName":"a.ipa","downloadUrl":"u",)"
         R"("fileSizeBytes":5000000000,"isSimulatorCompatible":false,"branchKind":"working"})"},
        {"empty list kept", SetSuiteCasesRequestDTO{}.encode(), R"({"caseIds":[]})"},
        {"order kept", SetPlanSuitesRequestDTO{{kB, kA}}.encode(),
         R"({"suiteIds":["7C9E6679-7425-40DE-944B-E07FC1F90AE7","0F8FAD5B-D9CB-469F-A165-70867728950E"]})"},
        {"notes write without kind and description",
         UpdateAuthoringNotesRequestDTO{"Tap \"Sign in\"", {}, {}, kA}.encode(),
         R"({"notes":"Tap \"Sign in\"","id":"0F8FAD5B-D9CB-469F-A165-70867728950E"})"},
        {"language", UpdateNotesLanguageRequestDTO{"de"}.encode(), R"({"language":"de"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.encoded, c.expected) << c.name;
}

// A required value that is missing, null, of the wrong type or malformed has to be refused, while
// unknown keys and the letter case of ids do not matter. This is what decides whether a payload
// stored earlier can still be read after a record changes.
TEST(TeamRequestRecordsTest, StoredPayloadsAreReadStrictlyButToleratePlainDifferences) {
    struct Case {
        const char* name;
        // The call is wrapped so that it runs inside the assertion below. Decoding directly in the
        // table would throw while the table is being built.
        std::function<void()> decode;
        bool decodes;
    };
    // The version 1.5 has to be refused rather than cut to 1. An empty object is refused for a
    // list record too, which is why the encoder writes an empty list out as "caseIds":[]. In the
    // row with the extra key, applicationId holds "x", which is no id, yet the row decodes because
    // a suite update does not read that key.
    const Case cases[] = {
        {"update without version", [] { UpdateApplicationRequestDTO::decode(R"({"appName":"A"})"); }, false},
        {"update with null version", [] { UpdateApplicationRequestDTO::decode(R"({"appName":"A","version":null})"); },
         false},
        {"version as text", [] { UpdatePresetRequestDTO::decode(R"({"name":"P","version":"2"})"); }, false},
        {"version a fraction", [] { UpdateTestCaseRequestDTO::decode(R"({"title":"T","version":1.5})"); }, false},
        {"empty set-links object", [] { SetSuiteCasesRequestDTO::decode("{}"); }, false},
        {"caseIds as one string", [] { SetSuiteCasesRequestDTO::decode(R"({"caseIds":"A"})"); }, false},
        {"malformed id", [] { CreateTestPlanRequestDTO::decode(R"({"id":"12","name":"P"})"); }, false},
        {"not JSON", [] { CreatePresetRequestDTO::decode("{name"); }, false},
        {"extra key of a later version",
         [] { UpdateTestSuiteRequestDTO::decode(R"({"name":"S","applicationId":"x","future":{"a":1}})"); }, true},
        {"lower-case ids", [] { SetPlanSuitesRequestDTO::decode(R"({"suiteIds":["0f8fad5b-d9cb-469f-a165-70867728950e"]})"); },
         true},
    };
    for (const auto& c : cases) {
        // EXPECT_THROW accepts DecodingError or a type derived from it. The parser's own exception
        // for text that is not JSON therefore has to be translated inside decode(), or that row
        // fails.
        if (c.decodes) EXPECT_NO_THROW(c.decode()) << c.name;
        else EXPECT_THROW(c.decode(), DecodingError) << c.name;
    }
    // A null in an optional field reads as missing, in contrast to the null version above, which
    // is refused. Encoding again then writes no tag key instead of a null.
    const auto nullTag = CreateApplicationRequestDTO::decode(R"({"appName":"A","tag":null,"later":1})");
    EXPECT_FALSE(nullTag.tag);
    EXPECT_EQ(nullTag.encode(), R"({"appName":"A"})") << "the extra key is dropped when sent";
}

TEST(TeamRequestRecordsTest, ATextThatIsNotUtf8CannotBeEncoded) {
    // The byte 0xFF occurs nowhere in valid UTF-8. The failure has to surface as
    // RecordEncodingError, not as the JSON library's own exception.
    const CreateApplicationRequestDTO invalid{std::string("Sh\xff", 3), std::nullopt, std::nullopt, std::nullopt};
    EXPECT_THROW(invalid.encode(), RecordEncodingError);
    // The byte 0xC3 opens a two-byte character, and here nothing follows it. This covers text cut
    // in the middle of a character, as opposed to a byte that is invalid anywhere.
    const UpdateAuthoringNotesRequestDTO notes{std::string("\xc3", 1), std::nullopt, std::nullopt, Uuid()};
    EXPECT_THROW(notes.encode(), RecordEncodingError);
}

// The result is dereferenced unchecked, so the text must be a readable timestamp; an unreadable
// one would be undefined behaviour rather than a failed assertion.
TimePoint at(const char* iso) { return *parseIso8601(iso); }

// The application id is kB and the file id is kA, so swapping the two in the body is noticed.
// Optional fields not set here are the ones the registration body is expected to leave out.
TestSession androidSession() {
    TestSession s(kA, Platform::android, "Shop", "shop.apk", kB, kA, TestSessionStatus::running,
                  at("2025-03-01T09:15:02.500Z"));
    s.avdName = "Pixel_7";
    s.avdApiLevel = "34";
    s.avdScreenWidth = 1080;
    s.sessionTimeout = 300;
    s.wipeData = false;
    return s;
}

TEST(TeamRequestRecordsTest, RegistrationBodyOfAnAndroidSession) {
    // The parsed body is const, and reading a missing key of a const json with [] is undefined.
    // Keys that may be missing are therefore tested with contains(). This json type also sorts its
    // keys, so order is left to the next test.
    const json body = json::parse(CreateTestSessionRequestDTO(androidSession()).encode());
    EXPECT_EQ(body["platform"], "android");
    EXPECT_EQ(body["status"], "running");
    EXPECT_EQ(body["createdAt"], "2025-03-01T09:15:02.500Z");
    EXPECT_EQ(body["applicationId"], kB.toString());
    EXPECT_EQ(body["fileId"], kA.toString());
    EXPECT_EQ(body["avdApiLevel"], "34") << "the API level is text";
    EXPECT_EQ(body["avdScreenWidth"], 1080);
    // The name simulatorRuntimeIdentifier belongs to the session field alone; the body carries
    // that value under simulatorRuntime, as the next test shows.
    for (const char* absent : {"startedAt", "finishedAt", "scriptSucceeded", "simulatorRuntime", "simulatorUdid",
                               "simulatorRuntimeIdentifier", "orgId", "ownerId", "tagIds", "origin"})
        EXPECT_FALSE(body.contains(absent)) << absent;
    // Neither keepAlive nor verboseLogcat is set by androidSession(), so their keys have to be
    // written from the session's defaults.
    for (const char* always : {"sessionTimeout", "wipeData", "keepAlive", "verboseLogcat"})
        EXPECT_TRUE(body.contains(always)) << always;
    EXPECT_EQ(body["wipeData"], false);
}

TEST(TeamRequestRecordsTest, RegistrationBodyOfAnIosSessionHasEveryKeyInOrder) {
    TestSession s(kA, Platform::iOS, "Shop", "Shop.ipa", kB, kA, TestSessionStatus::completed,
                  at("2025-03-01T09:15:02.500Z"));
    s.platformRaw = "visionOS"; // anything but "android" registers as iOS
    s.testCaseId = kB;
    s.testCaseName = "Login";
    s.testCaseSnapshot = R"({"title":"Login"})";
    s.statusRaw = "paused"; // an unknown status registers as completed
    s.reportPath = "/r/report.html";
    s.logFolderPath = "/r";
    s.logFilePath = "/r/session.log";
    s.startedAt = at("2025-03-01T09:15:03Z");
    s.finishedAt = at("2025-03-01T09:16:00.007Z");
    s.scriptSucceeded = false;
    // Empty texts and zeros count as values, so all the avd keys appear in the body although this
    // session registers as iOS. The body is not filtered by platform.
    s.avdName = s.avdDisplayName = s.avdApiLevel = s.avdAndroidVersion = s.avdAbi = s.avdPath = "";
    s.avdScreenWidth = s.avdScreenHeight = s.avdDensity = 0;
    s.simulatorUdid = "UDID";
    s.simulatorName = "iPhone 15";
    s.simulatorRuntimeIdentifier = "com.apple.CoreSimulator.SimRuntime.iOS-17-5";
    s.simulatorRuntimeVersion = "17.5";
    s.simulatorDeviceTypeIdentifier = "com.apple.CoreSimulator.SimDeviceType.iPhone-15";
    s.originRaw = "suite";
    s.originSuiteId = kA;
    s.originSuiteName = "Smoke";

    // ordered_json keeps the keys as they stand in the text. The plain json type would sort them
    // and hide a change of order.
    const auto body = nlohmann::ordered_json::parse(CreateTestSessionRequestDTO(s).encode());
    std::vector<std::string> keys;
    for (const auto& item : body.items()) keys.push_back(item.key());
    // Comparing the whole list catches an added, missing or moved key alike. The order is not
    // grouped by platform: the avd screen fields stand between simulatorRuntime and
    // simulatorRuntimeVersion.
    const std::vector<std::string> expected{
        "id", "platform", "applicationName", "fileName", "applicationId", "fileId", "testCaseId", "testCaseName",
        "testCaseSnapshot", "status", "reportPath", "logFolderPath", "logFilePath", "createdAt", "startedAt",
        "finishedAt", "scriptSucceeded", "sessionTimeout", "wipeData", "keepAlive", "verboseLogcat", "avdName",
        "avdDisplayName", "avdApiLevel", "avdAndroidVersion", "simulatorUdid", "simulatorName", "simulatorRuntime",
        "avdScreenWidth", "avdScreenHeight", "avdDensity", "avdAbi", "avdPath", "simulatorRuntimeVersion",
        "simulatorDeviceTypeIdentifier", "origin", "originSuiteId", "originSuiteName"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(body["platform"], "iOS");
    EXPECT_EQ(body["status"], "completed");
    EXPECT_EQ(body["simulatorRuntime"], "com.apple.CoreSimulator.SimRuntime.iOS-17-5");
    EXPECT_EQ(body["simulatorRuntimeVersion"], "17.5");
    // Fractions are written with three digits, so 7 milliseconds become .007, and the start time,
    // given without a fraction, becomes .000.
    EXPECT_EQ(body["finishedAt"], "2025-03-01T09:16:00.007Z");
    EXPECT_EQ(body["startedAt"], "2025-03-01T09:15:03.000Z");
    EXPECT_EQ(body["avdName"], "") << "an empty text is sent as an empty text";
    EXPECT_EQ(body["scriptSucceeded"], false);
    EXPECT_EQ(body["originSuiteId"], kA.toString());
}

TEST(TeamRequestRecordsTest, TimestampsParseWithOrWithoutFractions) {
    struct Case {
        std::optional<std::string> text;
        // No value here means that the text must be refused.
        std::optional<const char*> sameAs;
    };
    // The offset row denotes the same moment as its partner: 11:15:02 at +02:00 is 09:15:02 in
    // UTC. A date without a time and a text with a leading blank are refused, so nothing is
    // trimmed before parsing.
    const Case cases[] = {
        {"2025-03-01T09:15:02.000Z", "2025-03-01T09:15:02Z"},
        {"2025-03-01T11:15:02+02:00", "2025-03-01T09:15:02Z"},
        {"2025-03-01T09:15:02.123Z", "2025-03-01T09:15:02.123Z"},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"2025-03-01", std::nullopt},
        {" 2025-03-01T09:15:02Z", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = parseISO8601Date(c.text);
        if (c.sameAs) EXPECT_EQ(parsed, parseIso8601(*c.sameAs)) << c.text.value_or("(none)");
        else EXPECT_FALSE(parsed) << c.text.value_or("(none)");
    }
    // The rows above compare two parsers with each other; this moment is given as milliseconds
    // since 1970 and so ties the format to a fixed number. Its last three digits, 123, become the
    // fraction.
    const TimePoint moment = fromUnixMillis(1740820502123);
    EXPECT_EQ(formatISO8601FractionalDate(moment), "2025-03-01T09:15:02.123Z");
    EXPECT_EQ(parseISO8601Date(formatISO8601FractionalDate(moment)), moment);
}

} // namespace
} // namespace kelvora
