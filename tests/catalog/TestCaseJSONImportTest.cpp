/*
 * Feeds JSON documents to importTestCaseJSON and checks both outcomes: the steps built from a
 * valid document, and the TestCaseImportError thrown for a refused one. Valid documents are
 * imported directly and compared with freshly built ScriptStep values, so the defaults of a brick
 * are not repeated here. Refused ones go through importError, which turns the exception into a
 * value, often after withSteps has wrapped the step objects in a valid envelope. The large table
 * fixes which check wins when a document has several faults.
 */
#include <gtest/gtest.h>

#include "catalog/TestCaseJSONImport.h"

namespace kelvora {
namespace {

using Case = TestCaseImportError::Case;

// A version-1 document titled "T" with the given step objects.
std::string withSteps(const std::string& steps) {
    // The text is pasted in as it stands, so callers write the commas between steps themselves,
    // and an empty string yields an empty steps array rather than a missing one.
    return R"({"schemaVersion":"1","title":"T","steps":[)" + steps + "]}";
}

// Hands the thrown error back as a value so that a test can inspect it after the call. Only
// TestCaseImportError is caught; an exception of another type leaves the function and fails the
// running test.
TestCaseImportError importError(const std::string& document) {
    try {
        importTestCaseJSON(document);
    } catch (const TestCaseImportError& e) {
        return e;
    }
    // An import that succeeds is recorded as a non-fatal failure, since the ASSERT macros need a
    // function returning void. The noSteps error below only satisfies the return type; a row that
    // expects noSteps still fails because of this record.
    ADD_FAILURE() << "accepted: " << document;
    return TestCaseImportError::noSteps();
}

// Checks that a field not named in the JSON keeps the value ScriptStep gives it for that brick
// type, by comparing the whole step instead of field after field.
TEST(TestCaseJSONImportTest, ReadsADocumentIntoStepsWithTheBricksDefaults) {
    const auto imported =
        importTestCaseJSON(R"({"schemaVersion":"1","title":"  Log in  \n","steps":[{"brickType":"wait","duration":2}]})");
    // Blanks and the line break around the title are trimmed; the blank inside it stays.
    EXPECT_EQ(imported.title, "Log in");
    EXPECT_EQ(imported.description, "");
    // Fatal, because steps[0] is read next and would be out of bounds in an empty list.
    ASSERT_EQ(imported.steps.size(), 1u);
    const auto& step = imported.steps[0];
    EXPECT_FALSE(step.id.isNil());
    auto expected = ScriptStep(BrickType::wait, 0);
    // The JSON carries no id, so the imported one is copied into the expected step; the comparison
    // then turns on the other fields.
    expected.id = step.id;
    expected.duration = 2.0;
    EXPECT_EQ(step, expected);
}

// Covers what a valid document may hold beyond the minimum: unknown keys at both levels are
// ignored, a null counts as absent, and values exactly on a range limit are accepted.
TEST(TestCaseJSONImportTest, NumbersTheStepsAndKeepsTheDescription) {
    const auto imported = importTestCaseJSON(
        R"({"schemaVersion":"1","title":"T","description":" as is ","extra":{"a":1},"steps":[)"
        R"({"brickType":"tapAtPoint","unknown":true,"timeout":null},)"
        R"({"brickType":"findLabel","targetText":"OK","matchIndex":0,"timeout":3600,"retryCount":100,"retryDelay":0},)"
        R"({"brickType":"wait","duration":1,"controlSide":"LEFT","densityDpi":213,"width":"reset","height":-5,)"
        R"("distancePercent":0,"startPercent":100,"minPixelPercent":0,"failurePolicy":"ignore"},)"
        R"({"brickType":"setTimezone"}]})");
    // Unlike the title, the description keeps its outer blanks.
    EXPECT_EQ(imported.description, " as is ");
    ASSERT_EQ(imported.steps.size(), 4u);
    // orderIndex is the position in the array counted from 0, so the fourth step has 3, whereas
    // the error messages number steps from 1.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(imported.steps[i].orderIndex, static_cast<std::int64_t>(i));

    EXPECT_EQ(imported.steps[0].brickType, BrickType::tapAtPoint);
    // The JSON has a null timeout here, which leaves the default of the brick in place and is not
    // a type fault.
    EXPECT_EQ(imported.steps[0].timeout, ScriptStep(BrickType::tapAtPoint, 0).timeout);

    const auto& find = imported.steps[1];
    // matchIndex from the JSON lands in matchIndexV2, with 0 as a real value; the legacy field
    // must stay unset.
    EXPECT_EQ(find.matchIndexV2, 0);
    EXPECT_EQ(find.legacyMatchIndex, std::nullopt);
    // 3600, 100 and 0 are inclusive ends of their ranges. The refusal table has values just
    // outside, such as 3600.5 for the timeout.
    EXPECT_EQ(find.timeout, 3600.0);
    EXPECT_EQ(find.retryCount, 100);
    EXPECT_EQ(find.retryDelay, 0.0);

    const auto& wait = imported.steps[2];
    // controlSide is matched without regard to case and stored in lower case. Other enumerated
    // keys are stricter: the refusal table turns down "IN" for pinchDirection and "Up" for
    // swipeDirection.
    EXPECT_EQ(wait.controlSide, "left");
    // Density and screen size are held as text, so a JSON integer is written out in digits: 213
    // becomes "213". A word such as "reset" passes through, and -5 is accepted as a height without
    // a range check.
    EXPECT_EQ(wait.densityDpi, "213");
    EXPECT_EQ(wait.screenWidth, "reset");
    EXPECT_EQ(wait.screenHeight, "-5");
    // Both 0 and 100 are allowed percentages, and for minPixelPercent 0 means off.
    EXPECT_EQ(wait.distancePercent, 0);
    EXPECT_EQ(wait.startPercent, 100);
    EXPECT_EQ(wait.minPixelPercent, 0);
    EXPECT_EQ(wait.failurePolicy, FailurePolicy::ignore);

    // The brick's default zone, the machine's own.
    EXPECT_EQ(imported.steps[3].timeZoneId, ScriptStep(BrickType::setTimezone, 0).timeZoneId);
    // Needed beside the comparison above, which would also hold if both sides were empty.
    EXPECT_TRUE(imported.steps[3].timeZoneId.has_value());
}

// Checks which error wins. The whole document is decoded first, so a wrong type in a later step
// beats an unknown brick in an earlier one. The title is judged before the steps, and the steps
// are then checked one at a time: the bad direction in step 2 is reported although step 5 has an
// unknown brick type. Within a step, a range fault beats a bad enumeration value.
TEST(TestCaseJSONImportTest, RefusesTheDocumentWithTheFirstFailingCheck) {
    // A row with several faults fixes the precedence, a row with one fixes the kind and often the
    // wording. The name is there to tell rows apart in failure output.
    struct Row {
        const char* name;
        std::string document;
        Case kind;
        std::string description; // empty: not compared (the decoder's own words)
    };
    const std::vector<Row> rows{
        {"not JSON", "{", Case::invalidJSON, ""},
        {"not an object", "[]", Case::invalidJSON, ""},
        {"schema version as a number", R"({"schemaVersion":1,"title":"T","steps":[]})", Case::invalidJSON, ""},
        {"steps as an object", R"({"schemaVersion":"1","title":"T","steps":{}})", Case::invalidJSON, ""},
        {"a string timeout", withSteps(R"({"brickType":"wait","duration":1,"timeout":"5"})"), Case::invalidJSON, ""},
        {"a whole real as an integer", withSteps(R"({"brickType":"wait","duration":1,"retryCount":3.0})"),
         Case::invalidJSON, ""},
        {"a fraction as an integer", withSteps(R"({"brickType":"wait","duration":1,"retryCount":2.5})"),
         Case::invalidJSON, ""},
        {"a real density", withSteps(R"({"brickType":"wait","duration":1,"densityDpi":213.5})"), Case::invalidJSON,
         R"(Invalid JSON: Expected an integer or a string (e.g. 213 or "reset") at steps[0].densityDpi.)"},
        {"a boolean width", withSteps(R"({"brickType":"wait","duration":1,"width":true})"), Case::invalidJSON, ""},
        {"a type fault after a faulty step",
         withSteps(R"({"brickType":"nope"},{"brickType":"wait","duration":1,"partialMatch":"yes"})"),
         Case::invalidJSON, ""},
        {"no schema version", R"({"title":"T","steps":[{"brickType":"wait","duration":1}]})",
         Case::unsupportedSchemaVersion, "Unsupported schemaVersion ''. Expected '1'."},
        {"schema version with a space", R"({"schemaVersion":" 1","title":"T"})", Case::unsupportedSchemaVersion,
         "Unsupported schemaVersion ' 1'. Expected '1'."},
        {"blank title", R"({"schemaVersion":"1","title":" \n\t","steps":[]})", Case::emptyTitle, "Title is empty."},
        {"no title", R"({"schemaVersion":"1","steps":[{"brickType":"wait","duration":1}]})", Case::emptyTitle,
         "Title is empty."},
        {"empty steps", withSteps(""), Case::noSteps, "Test case has no steps."},
        {"no steps", R"({"schemaVersion":"1","title":"T"})", Case::noSteps, "Test case has no steps."},
        {"null steps", R"({"schemaVersion":"1","title":"T","steps":null})", Case::noSteps, "Test case has no steps."},
        {"no brick type", withSteps(R"({"duration":1})"), Case::unknownBrickType, "Step #1: unknown brickType ''."},
        {"brick type in other case", withSteps(R"({"brickType":"Wait","duration":1})"), Case::unknownBrickType,
         "Step #1: unknown brickType 'Wait'."},
        {"preflight third",
         withSteps(R"({"brickType":"wait","duration":1},{"brickType":"backPress"},{"brickType":"preflight"})"),
         Case::preflightNotAllowed, "Step #3: 'preflight' is auto-injected and must not appear in the JSON."},
        {"missing target text", withSteps(R"({"brickType":"findLabel"})"), Case::missingRequiredParameter,
         "Step #1 findLabel: missing required parameter 'targetText'."},
        {"first key in character order",
         withSteps(R"({"brickType":"tapAndPickFromPopup","duration":0,"secondTargetText":"Item"})"),
         Case::missingRequiredParameter, "Step #1 tapAndPickFromPopup: missing required parameter 'duration'."},
        {"time not HH:mm", withSteps(R"({"brickType":"setTime","timeString":"9 o'clock"})"),
         Case::missingRequiredParameter, "Step #1 setTime: missing required parameter 'timeString'."},
        {"distance over 100 in the second step",
         withSteps(R"({"brickType":"wait","duration":1},{"brickType":"wait","duration":1,"distancePercent":150})"),
         Case::numericOutOfRange, "Step #2: distancePercent=150.0 is out of range (0...100)."},
        {"negative end percent", withSteps(R"({"brickType":"wait","duration":1,"endPercent":-1})"),
         Case::numericOutOfRange, "Step #1: endPercent=-1.0 is out of range (0...100)."},
        {"min change 0", withSteps(R"({"brickType":"wait","duration":1,"minChange":0})"), Case::numericOutOfRange,
         "Step #1: minChange=0.0 is out of range (1\u201320 label changes)."},
        {"min change 21", withSteps(R"({"brickType":"backPress","minChange":21})"), Case::numericOutOfRange,
         "Step #1: minChange=21.0 is out of range (1\u201320 label changes)."},
        {"min pixel percent 91", withSteps(R"({"brickType":"wait","duration":1,"minPixelPercent":91})"),
         Case::numericOutOfRange, "Step #1: minPixelPercent=91.0 is out of range (0 (off) \u2013 90 percent)."},
        {"stable polls 0", withSteps(R"({"brickType":"wait","duration":1,"stablePolls":0})"), Case::numericOutOfRange,
         "Step #1: stablePolls=0.0 is out of range (1\u201310 consecutive polls)."},
        {"stable polls 11", withSteps(R"({"brickType":"wait","duration":1,"stablePolls":11})"), Case::numericOutOfRange,
         "Step #1: stablePolls=11.0 is out of range (1\u201310 consecutive polls)."},
        {"retry count of a billion", withSteps(R"({"brickType":"wait","duration":1,"retryCount":1000000000})"),
         Case::numericOutOfRange, "Step #1: retryCount=1000000000.0 is out of range (0...100)."},
        {"negative retry count", withSteps(R"({"brickType":"wait","duration":1,"retryCount":-1})"),
         Case::numericOutOfRange, "Step #1: retryCount=-1.0 is out of range (0...100)."},
        {"largest retry count", withSteps(R"({"brickType":"wait","duration":1,"retryCount":9223372036854775807})"),
         Case::numericOutOfRange, "Step #1: retryCount=9.223372036854776e+18 is out of range (0...100)."},
        {"negative retry delay", withSteps(R"({"brickType":"wait","duration":1,"retryDelay":-5})"),
         Case::numericOutOfRange, "Step #1: retryDelay=-5.0 is out of range (0...600 seconds)."},
        {"timeout 1e308", withSteps(R"({"brickType":"wait","duration":1,"timeout":1e308})"), Case::numericOutOfRange,
         ""},
        {"timeout past an hour", withSteps(R"({"brickType":"wait","duration":1,"timeout":3600.5})"),
         Case::numericOutOfRange, "Step #1: timeout=3600.5 is out of range (0...3600 seconds)."},
        {"control side middle", withSteps(R"({"brickType":"wait","duration":1,"controlSide":"middle"})"),
         Case::invalidEnumValue, "Step #1: 'middle' is not a valid controlSide. Expected one of: left, right."},
        {"pinch direction in capitals", withSteps(R"({"brickType":"wait","duration":1,"pinchDirection":"IN"})"),
         Case::invalidEnumValue, "Step #1: 'IN' is not a valid pinchDirection. Expected one of: in, out."},
        {"failure policy before swipe direction",
         withSteps(R"({"brickType":"wait","duration":1,"swipeDirection":"sideways","failurePolicy":"retry"})"),
         Case::invalidEnumValue,
         "Step #1: 'retry' is not a valid failurePolicy. Expected one of: finishSession, pauseSession, ignore."},
        {"range before enumeration in a step",
         withSteps(R"({"brickType":"wait","duration":1,"permissionAction":"maybe","stablePolls":0})"),
         Case::numericOutOfRange, "Step #1: stablePolls=0.0 is out of range (1\u201310 consecutive polls)."},
        {"second of two faulty steps",
         withSteps(R"({"brickType":"wait","duration":1},{"brickType":"wait","duration":1,"swipeDirection":"Up"},)"
                   R"({"brickType":"wait","duration":1},{"brickType":"wait","duration":1},{"brickType":"x"})"),
         Case::invalidEnumValue, "Step #2: 'Up' is not a valid swipeDirection. Expected one of: left, right, up, down."},
        {"auto mode", withSteps(R"({"brickType":"wait","duration":1,"permissionAutoMode":"on"})"),
         Case::invalidEnumValue, "Step #1: 'on' is not a valid permissionAutoMode. Expected one of: allow, deny, off."},
    };
    for (const auto& row : rows) {
        const auto error = importError(row.document);
        // The checks in this loop are non-fatal, so one bad row does not hide the rows after it.
        EXPECT_EQ(error.kind(), row.kind) << row.name;
        // Rows that leave the description empty still have this fixed prefix checked.
        if (row.kind == Case::invalidJSON) {
            EXPECT_TRUE(error.errorDescription().starts_with("Invalid JSON: ")) << row.name;
        }
        // The row with a timeout of 1e308 also leaves its description empty, so only its kind is
        // compared.
        if (!row.description.empty()) {
            EXPECT_EQ(error.errorDescription(), row.description) << row.name;
        }
    }
}

// Reads errors through their accessors and compares them with ones built by the factory functions,
// so the data is checked apart from the message text.
TEST(TestCaseJSONImportTest, ErrorsCarryTheirPayloadAndCompareByIt) {
    const auto range = importError(withSteps(R"({"brickType":"wait","duration":1},{"brickType":"wait","duration":1,"distancePercent":150})"));
    // The payload counts steps from 0: this is index 1, the step that the message calls #2.
    EXPECT_EQ(range, TestCaseImportError::numericOutOfRange(1, "distancePercent", 150.0, "0...100"));
    EXPECT_EQ(range.stepIndex(), 1);
    EXPECT_EQ(range.parameter(), "distancePercent");
    EXPECT_EQ(range.value(), 150.0);
    EXPECT_EQ(range.expectedRange(), "0...100");
    // Differs only in the value, 151 against 150, which must be enough to make two errors unequal.
    EXPECT_FALSE(range == TestCaseImportError::numericOutOfRange(1, "distancePercent", 151.0, "0...100"));

    const auto side = importError(withSteps(R"({"brickType":"wait","duration":1,"controlSide":"middle"})"));
    // The accepted values are given in the order in which the message lists them.
    EXPECT_EQ(side, TestCaseImportError::invalidEnumValue(0, "controlSide", "middle", {"left", "right"}));
    EXPECT_EQ(importError(withSteps(R"({"brickType":"findLabel"})")),
              TestCaseImportError::missingRequiredParameter(0, "findLabel", "targetText"));
    // A missing schemaVersion is reported as an empty found text, and the version is judged before
    // the missing steps.
    EXPECT_EQ(importError(R"({"title":"T"})").found(), "");
}

} // namespace
} // namespace kelvora
