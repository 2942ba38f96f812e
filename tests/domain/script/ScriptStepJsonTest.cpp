#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "domain/script/ScriptStep.h"

namespace kelvora {
namespace {

using BT = BrickType;
using Status = ScriptDecodeResult::Status;

const char* const kIdA = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
const char* const kIdB = "0F3A9C6E-7B1D-4E5F-8A2B-1C3D4E5F6A7B";

ScriptStep stepOf(BrickType type, std::int64_t order, const char* id) {
    ScriptStep s(type, order);
    s.id = Uuid::fromString(id);
    return s;
}

// A compact step object with only the required keys.
std::string stepJson(const char* id, const char* brick, int order, const std::string& extra = "") {
    return std::string("{\"id\":\"") + id + "\",\"brickType\":\"" + brick + "\",\"orderIndex\":" + std::to_string(order) +
           ",\"failurePolicy\":\"finishSession\",\"retryCount\":0,\"partialMatch\":true" + extra + "}";
}

std::vector<std::string> bricksOf(const std::vector<ScriptStep>& steps) {
    std::vector<std::string> out;
    for (const auto& s : steps) out.emplace_back(toRaw(s.brickType));
    return out;
}

std::vector<std::int64_t> ordersOf(const std::vector<ScriptStep>& steps) {
    std::vector<std::int64_t> out;
    for (const auto& s : steps) out.push_back(s.orderIndex);
    return out;
}

TEST(ScriptStepJsonTest, WrittenFormIsPrettySortedAndLeavesOutEmptyFields) {
    ScriptStep step = stepOf(BT::findLabel, 0, kIdA);
    step.targetText = "Привет \"OK\"/Go";
    const auto text = ScriptStep::encodeSteps({step});
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "[\n"
                     "  {\n"
                     "    \"brickType\" : \"findLabel\",\n"
                     "    \"failurePolicy\" : \"finishSession\",\n"
                     "    \"id\" : \"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\n"
                     "    \"orderIndex\" : 0,\n"
                     "    \"partialMatch\" : true,\n"
                     "    \"retryCount\" : 20,\n"
                     "    \"retryDelay\" : 0.25,\n"
                     "    \"targetText\" : \"Привет \\\"OK\\\"\\/Go\",\n"
                     "    \"timeout\" : 3\n"
                     "  }\n"
                     "]");
    EXPECT_EQ(ScriptStep::encodeSteps({}), "[\n\n]");
}

TEST(ScriptStepJsonTest, RoundTripKeepsEveryField) {
    ScriptStep a = stepOf(BT::pickFromList, 0, kIdA);
    a.targetText = "Language";
    a.secondTargetText = "简体中文";
    a.legacyMatchIndex = 0;
    a.matchIndexV2 = 1;
    a.verifyFirstChar = false;
    a.pinchAngle = 12.5;
    a.presetGroupId = Uuid::fromString(kIdB);
    a.presetGroupName = "Open picker";
    ScriptStep b = stepOf(BT::setScreenSize, 1, kIdB);
    b.screenWidth = "reset";
    b.failurePolicy = FailurePolicy::pauseSession;
    const std::vector<ScriptStep> steps{a, b};

    const auto text = ScriptStep::encodeSteps(steps);
    ASSERT_TRUE(text.has_value());
    const auto read = ScriptStep::decodeSteps(text);
    EXPECT_EQ(read.status, Status::decoded);
    EXPECT_EQ(read.steps, steps);

    // The legacy index is kept under "matchIndex", so it still means "no choice".
    ScriptStep legacy = stepOf(BT::tapButton, 0, kIdA);
    legacy.legacyMatchIndex = 0;
    const auto back = ScriptStep::decodeSteps(ScriptStep::encodeSteps({legacy}));
    ASSERT_EQ(back.steps.size(), 1u);
    EXPECT_EQ(back.steps[0].legacyMatchIndex, 0);
    EXPECT_FALSE(back.steps[0].effectiveMatchIndex().has_value());
    EXPECT_NE(ScriptStep::encodeSteps({legacy})->find("\"matchIndex\" : 0"), std::string::npos);
}

TEST(ScriptStepJsonTest, WritingFailsOnlyForUnwritableValues) {
    ScriptStep s = stepOf(BT::wait, 0, kIdA);
    s.duration = std::nan("");
    EXPECT_FALSE(ScriptStep::encodeSteps({s}).has_value());
    s.duration = 1;
    s.targetText = std::string("\xff\xfe");
    EXPECT_FALSE(ScriptStep::encodeSteps({s}).has_value());
}

TEST(ScriptStepJsonTest, DecodingIsStrictAndAllOrNothing) {
    // Optional keys may be missing or null; unknown keys are ignored; UUIDs read in any case.
    const auto ok = ScriptStep::decodeSteps(
        "[" + stepJson("e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "wait", 0, R"(,"matchIndex":null,"extra":1,"timeout":30)") +
        "]");
    ASSERT_EQ(ok.status, Status::decoded);
    EXPECT_FALSE(ok.steps[0].legacyMatchIndex.has_value());
    EXPECT_EQ(ok.steps[0].timeout, 30.0);
    EXPECT_EQ(ok.steps[0].id.toString(), kIdA);
    EXPECT_FALSE(ok.steps[0].duration.has_value()); // not filled with defaults

    const std::vector<std::pair<std::string, std::string>> bad{
        {stepJson(kIdA, "noSuchBrick", 0), "\"brickType\" has the unknown value \"noSuchBrick\""},
        {stepJson(kIdA, "wait", 0, R"(,"timeout":"3")"), "\"timeout\" must be a number"},
        {stepJson(kIdA, "wait", 0, R"(,"failurePolicy":"Ignore")"), "\"failurePolicy\" has the unknown value \"Ignore\""},
        {stepJson(kIdA, "wait", 0, R"(,"swipeDirection":"sideways")"), "\"swipeDirection\" has the unknown value"},
        {stepJson("not-a-uuid", "wait", 0), "\"id\" is not a valid identifier"},
        {stepJson(kIdA, "wait", 0, R"(,"maxSwipes":2.5)"), "\"maxSwipes\" must be an integer"},
        {stepJson(kIdA, "wait", 0, R"(,"partialMatch":null)"), "\"partialMatch\" is missing"},
        {R"({"id":")" + std::string(kIdA) + R"(","brickType":"wait","orderIndex":0,"failurePolicy":"ignore","retryCount":0})",
         "\"partialMatch\" is missing"},
        {"42", "a step is not a JSON object"},
    };
    for (const auto& [element, reason] : bad) {
        // One bad step among good ones makes the whole text undecodable.
        const auto result = ScriptStep::decodeSteps("[" + stepJson(kIdB, "wait", 0) + "," + element + "]");
        EXPECT_EQ(result.status, Status::undecodable) << element;
        EXPECT_TRUE(result.steps.empty());
        EXPECT_NE(result.reason.find("step 2: " + reason), std::string::npos) << result.reason;
    }
    EXPECT_EQ(ScriptStep::decodeSteps("{\"steps\":[]}").status, Status::undecodable);
    EXPECT_EQ(ScriptStep::decodeSteps("[1,").status, Status::undecodable);
    EXPECT_EQ(ScriptStep::decodeSteps(std::string("[\"\xff\"]")).status, Status::undecodable);
}

TEST(ScriptStepJsonTest, EmptyTextsAreEmptyNotUndecodable) {
    for (const std::optional<std::string>& text : {std::optional<std::string>{}, std::optional<std::string>{""},
                                                   std::optional<std::string>{"[]"}}) {
        EXPECT_EQ(ScriptStep::decodeSteps(text).status, Status::empty);
        const auto parsed = ScriptStep::parseScript(text);
        EXPECT_EQ(parsed.status, Status::empty); // no preflight step is added
        EXPECT_TRUE(parsed.steps.empty());
    }
    EXPECT_EQ(ScriptStep::parseScript(R"({"steps":[]})").status, Status::empty);
    EXPECT_EQ(ScriptStep::parseScript(R"({"testScript":"[]"})").status, Status::empty);
}

TEST(ScriptStepJsonTest, DecodeSortsStablyByOrderIndex) {
    const auto r = ScriptStep::decodeSteps("[" + stepJson(kIdA, "tapButton", 2) + "," + stepJson(kIdB, "findLabel", 1) +
                                           "," + stepJson(kIdA, "wait", 1) + "]");
    EXPECT_EQ(bricksOf(r.steps), (std::vector<std::string>{"findLabel", "wait", "tapButton"}));
    EXPECT_EQ(ordersOf(r.steps), (std::vector<std::int64_t>{1, 1, 2})); // not renumbered
}

TEST(ScriptStepJsonTest, ParseScriptPutsPreflightFirst) {
    const auto r = ScriptStep::parseScript("[" + stepJson(kIdA, "tapButton", 7) + "," + stepJson(kIdB, "findLabel", 3) + "]");
    ASSERT_EQ(r.status, Status::decoded);
    EXPECT_EQ(bricksOf(r.steps), (std::vector<std::string>{"preflight", "findLabel", "tapButton"}));
    EXPECT_EQ(ordersOf(r.steps), (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(r.steps[0].failurePolicy, FailurePolicy::finishSession);
    EXPECT_EQ(r.steps[0].timeout, 30.0);

    // A script that starts with preflight keeps its stored order indices, gaps included.
    const auto kept = ScriptStep::parseScript("[" + stepJson(kIdA, "preflight", 0) + "," + stepJson(kIdB, "wait", 5) + "," +
                                              stepJson(kIdA, "wait", 9) + "]");
    EXPECT_EQ(ordersOf(kept.steps), (std::vector<std::int64_t>{0, 5, 9}));

    EXPECT_EQ(bricksOf(ScriptStep::ensurePreflightFirst({})), std::vector<std::string>{"preflight"});
}

TEST(ScriptStepJsonTest, ParseScriptShapesAndPrecedence) {
    const std::string find = "[" + stepJson(kIdA, "findLabel", 0) + "]";
    const std::string tap = "[" + stepJson(kIdB, "tapButton", 0) + "]";
    const std::string badArray = "[" + stepJson(kIdB, "noSuchBrick", 0) + "]";
    const auto quoted = [](const std::string& s) { return nlohmann::json(s).dump(); };

    struct Case {
        std::string text;
        Status status;
        std::vector<std::string> bricks;
    };
    const std::vector<Case> cases{
        {R"({"testScript":)" + quoted(find) + R"(,"steps":)" + tap + "}", Status::decoded, {"preflight", "findLabel"}},
        {R"({"testScript":"[]","steps":)" + tap + "}", Status::decoded, {"preflight", "tapButton"}},
        {R"({"testScript":)" + quoted(badArray) + R"(,"steps":)" + tap + "}", Status::decoded, {"preflight", "tapButton"}},
        // "testScript" must be a bare array; the outer members are read instead.
        {R"({"testScript":)" + quoted(R"({"steps":)" + find + "}") + R"(,"scenario":{"steps":)" + tap + "}}",
         Status::decoded,
         {"preflight", "tapButton"}},
        {R"({"testScript":5,"steps":)" + tap + "}", Status::decoded, {"preflight", "tapButton"}},
        {R"({"scenario":{"steps":)" + find + "}}", Status::decoded, {"preflight", "findLabel"}},
        {R"({"steps":"x","scenario":{"steps":)" + find + "}}", Status::decoded, {"preflight", "findLabel"}},
        // A "steps" array that does not decode ends the search, even before a valid scenario.
        {R"({"steps":)" + badArray + R"(,"scenario":{"steps":)" + find + "}}", Status::undecodable, {}},
        {R"({"steps":[],"scenario":{"steps":)" + find + "}}", Status::empty, {}},
        {R"({"scenario":{"steps":{}}})", Status::undecodable, {}},
        {R"({"scenario":[]})", Status::undecodable, {}},
        {R"({"name":"x"})", Status::undecodable, {}},
        {R"({"testScript":)" + quoted(badArray) + "}", Status::undecodable, {}},
        {badArray, Status::undecodable, {}},
        {"not json", Status::undecodable, {}},
        {"\"[]\"", Status::undecodable, {}},
    };
    for (const auto& c : cases) {
        const auto r = ScriptStep::parseScript(c.text);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(bricksOf(r.steps), c.bricks) << c.text;
        EXPECT_EQ(r.reason.empty(), c.status != Status::undecodable) << c.text;
    }
    EXPECT_NE(ScriptStep::parseScript(R"({"testScript":)" + quoted(badArray) + "}").reason.find("noSuchBrick"),
              std::string::npos);
}

TEST(ScriptStepJsonTest, SingleStepJsonConversions) {
    const ScriptStep step = stepOf(BT::swipeElement, 2, kIdA);
    const nlohmann::json j = step;
    EXPECT_EQ(j.at("swipeDirection"), "up");
    EXPECT_FALSE(j.contains("targetText"));
    EXPECT_EQ(j.get<ScriptStep>(), step);
    EXPECT_THROW(nlohmann::json::parse(R"({"id":"x"})").get<ScriptStep>(), DecodingError);
}

} // namespace
} // namespace kelvora
