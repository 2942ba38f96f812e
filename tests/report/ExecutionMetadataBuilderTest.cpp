/*
 * Checks how a run's metadata document is built, encoded to JSON, decoded and kept on disk. The
 * first tests compare exact bytes, because encode promises one fixed key order and date form. The
 * decoding test takes one valid document and damages it a piece at a time. The last test goes
 * through writeAtRunEnd and read, which report failure by an empty or false result where encode
 * and decode throw.
 */
#include <cmath>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "logs/RunText.h"
#include "report/ExecutionMetadataBuilder.h"
#include "support/DateTime.h"
#include "support/DecodingError.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

using Builder = ExecutionMetadataBuilder;
const Uuid kSession = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");

// The parsed optional is dereferenced unchecked, so the text has to be a valid ISO 8601 time.
TimePoint date(const char* text) { return *parseIso8601(text); }

// Sets just the three trace fields that decode insists on; DecodingTable removes each of them in
// turn and expects an error.
BrickTraceEntry minimalEntry() {
    BrickTraceEntry e;
    e.stepIndex = 0;
    e.brickType = "tap";
    e.success = true;
    return e;
}

TEST(ExecutionMetadataBuilderTest, GoldenBytes) {
    const auto empty = Builder::build(kSession, date("2025-03-14T09:26:53Z"), {}, {});
    // Keys come out in alphabetical order at each level, and the session id is written in upper
    // case although kSession was parsed from lower case.
    EXPECT_EQ(Builder::encode(empty),
              R"({"analyses":[],"brickTrace":[],"completedAt":"2025-03-14T09:26:53Z","schemaVersion":1,)"
              R"("sessionId":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})");
    EXPECT_EQ(Builder::decode(Builder::encode(empty)), empty);

    // A fraction of a second is not written; slashes are escaped; a minimal entry has six keys.
    AnalysisSnapshotDTO shot{"shots/1.png", "ok", true, date("2025-03-14T09:26:50Z"), {}, {}, {}, {}};
    const auto doc = Builder::build(kSession, date("2025-03-14T09:26:53.750Z"), {shot}, {minimalEntry()});
    EXPECT_EQ(Builder::encode(doc),
              R"({"analyses":[{"analysisResultMessage":"ok","analysisSuccess":true,"imageName":"shots\/1.png",)"
              R"("screenshotTakenAt":"2025-03-14T09:26:50Z"}],"brickTrace":[{"brickType":"tap","deviceLost":false,)"
              R"("skipped":false,"stepIndex":0,"stopped":false,"success":true}],"completedAt":"2025-03-14T09:26:53Z",)"
              R"("schemaVersion":1,"sessionId":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"})");
    // The whole documents cannot be compared here: doc still holds 09:26:53.750 while the decoded
    // copy holds 09:26:53. The parts that survive the trip are compared one by one.
    const auto back = Builder::decode(Builder::encode(doc));
    EXPECT_EQ(back.completedAt, date("2025-03-14T09:26:53Z"));
    EXPECT_EQ(back.analyses, doc.analyses);
}

TEST(ExecutionMetadataBuilderTest, AFullEntryWritesItsRunTextAsASortedObject) {
    auto entry = minimalEntry();
    entry.attempts = 2;
    entry.resultMessage = "Tapped \"OK\"";
    // The run text is stored as a JSON string with its keys in the order table, key, args, en. The
    // encoder has to nest it as an object and sort it to args, en, key, table, not write it as a
    // quoted string.
    entry.result = R"({"table":"LogStrings","key":"Tapped %@","args":[{"k":"s","v":"OK"}],"en":"Tapped OK"})";
    entry.startedAt = date("2025-03-14T09:26:50Z");
    entry.endedAt = date("2025-03-14T09:26:51Z");
    entry.pausedSeconds = 1.5;
    entry.messageEN = "ünïcode";
    entry.stoppedBy = "operator";
    entry.stopped = true;
    const auto bytes = Builder::encode(Builder::build(kSession, date("2025-03-14T09:26:53Z"), {}, {entry}));
    EXPECT_NE(bytes.find(R"("result":{"args":[{"k":"s","v":"OK"}],"en":"Tapped OK","key":"Tapped %@","table":"LogStrings"})"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find(R"("pausedSeconds":1.5)"), std::string::npos);
    EXPECT_NE(bytes.find("\"messageEN\":\"ünïcode\""), std::string::npos);
    const auto back = Builder::decode(bytes);
    ASSERT_EQ(back.brickTrace.size(), 1u);
    // Both sides are parsed before comparing, since the decoded string has its keys in a different
    // order from the one put in.
    EXPECT_EQ(nlohmann::json::parse(*back.brickTrace[0].result), nlohmann::json::parse(*entry.result));
    EXPECT_EQ(back.brickTrace[0].pausedSeconds, 1.5);
    EXPECT_TRUE(back.brickTrace[0].stopped);

    // An empty argument list leaves the args key out entirely, so a reader has to treat a missing
    // key as no arguments.
    auto text = RunText::fromFields("", "", {}, "plain");
    EXPECT_EQ(nlohmann::json(text).count("args"), 0u);

    // JSON has no form for infinity or NaN, so encoding has to throw before such a pause length
    // reaches a file.
    for (const double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        entry.pausedSeconds = bad;
        EXPECT_THROW(Builder::encode(Builder::build(kSession, {}, {}, {entry})), Builder::EncodingError);
    }
}

TEST(ExecutionMetadataBuilderTest, DecodingTable) {
    const auto valid = nlohmann::json::parse(Builder::encode(Builder::build(
        kSession, date("2025-03-14T09:26:53Z"),
        {AnalysisSnapshotDTO{"a.png", "ok", true, date("2025-03-14T09:26:50Z"), {}, {}, {}, {}}}, {minimalEntry()})));
    // Returns the valid document with one key removed. For /brickTrace/0/success the parent
    // pointer finds the first entry and back() names the key to erase there.
    const auto without = [&](const nlohmann::json::json_pointer& pointer) {
        auto copy = valid;
        copy[pointer.parent_pointer()].erase(pointer.back());
        return copy.dump();
    };
    for (const char* path : {"/analyses", "/brickTrace", "/completedAt", "/schemaVersion", "/sessionId",
                             "/brickTrace/0/stepIndex", "/brickTrace/0/brickType", "/brickTrace/0/success",
                             "/analyses/0/imageName", "/analyses/0/screenshotTakenAt"})
        EXPECT_THROW(Builder::decode(without(nlohmann::json::json_pointer(path))), DecodingError) << path;
    for (const char* bad : {"", "[]", "{\"analyses\":{}}", "not json"})
        EXPECT_THROW(Builder::decode(bad), DecodingError) << bad;
    auto badDate = valid;
    badDate["completedAt"] = "yesterday";
    EXPECT_THROW(Builder::decode(badDate.dump()), DecodingError);

    // Documents written before the flags existed read them as false; any schema version reads.
    auto old = valid;
    for (const char* flag : {"stopped", "skipped", "deviceLost"}) old["brickTrace"][0].erase(flag);
    old["schemaVersion"] = 7;
    // Lower case on purpose: ids compare by value, so the case used in the file makes no
    // difference.
    old["sessionId"] = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
    const auto read = Builder::decode(old.dump());
    EXPECT_FALSE(read.brickTrace[0].stopped || read.brickTrace[0].skipped || read.brickTrace[0].deviceLost);
    EXPECT_EQ(read.schemaVersion, 7);
    EXPECT_EQ(read.sessionId, kSession);
}

TEST(ExecutionMetadataBuilderTest, TheRunEndWriterReplacesTheFileAndReadersSkipABadOne) {
    TempDir dir{"kelvora-metadata"};
    // The time has no fraction, so completedAt can equal clock.now() exactly after being written
    // and read.
    ManualClock clock(date("2025-03-14T09:26:53Z"));
    ASSERT_TRUE(Builder::writeAtRunEnd(dir.path(), kSession, {}, {minimalEntry()}, clock));
    const auto read = Builder::read(dir.path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->completedAt, clock.now());
    EXPECT_EQ(read->brickTrace, std::vector<BrickTraceEntry>{minimalEntry()});

    auto broken = minimalEntry();
    broken.pausedSeconds = std::numeric_limits<double>::infinity();
    // The encoding error for the infinite pause must come back as false, not as an exception.
    EXPECT_FALSE(Builder::writeAtRunEnd(dir.path(), kSession, {}, {broken}, clock));
    EXPECT_TRUE(Builder::read(dir.path())); // the earlier file is untouched
    EXPECT_FALSE(Builder::writeAtRunEnd(dir / "missing", kSession, {}, {}, clock));

    // This is well-formed JSON that lacks required keys, so read has to turn a decoding error into
    // an empty result, just as it does for a missing folder.
    writeFileAtomically(dir / Builder::fileName, "{\"analyses\":[]}");
    EXPECT_FALSE(Builder::read(dir.path()));
    EXPECT_FALSE(Builder::read(dir / "missing"));
}

} // namespace
} // namespace kelvora
