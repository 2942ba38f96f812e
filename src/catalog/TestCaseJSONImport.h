#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/ScriptStep.h"
#include "support/KelvoraError.h"

namespace kelvora {

// A value that a document may give as an integer or as a string; an integer is kept as its
// decimal text.
struct IntOrString {
    std::string stringValue;
    friend bool operator==(const IntOrString&, const IntOrString&) = default;
};

// One decoded step object of a test case document (schema version "1").
struct StepDTO {
    std::optional<std::string> brickType;
    std::optional<std::string> failurePolicy;
    std::optional<double> timeout;
    std::optional<std::int64_t> retryCount;
    std::optional<double> retryDelay;
    std::optional<std::string> targetText;
    std::optional<std::string> secondTargetText;
    std::optional<std::int64_t> pairTargetIndex;
    std::optional<std::string> inputText;
    std::optional<bool> partialMatch;
    std::optional<std::int64_t> matchIndex;
    std::optional<std::string> targetLanguage;
    std::optional<double> duration;
    std::optional<std::string> swipeDirection;
    std::optional<std::int64_t> distancePercent;
    std::optional<std::int64_t> startPercent;
    std::optional<std::int64_t> endPercent;
    std::optional<std::int64_t> maxSwipes;
    std::optional<std::int64_t> minChange;
    std::optional<std::int64_t> minPixelPercent;
    std::optional<std::int64_t> stablePolls;
    std::optional<std::string> controlSide;
    std::optional<std::string> pinchDirection;
    std::optional<double> pinchAngle;
    std::optional<std::int64_t> pinchDistance;
    std::optional<std::string> permissionAction;
    std::optional<std::string> permissionAutoMode;
    std::optional<bool> verifyFirstChar;
    std::optional<std::string> timeZoneId;
    std::optional<std::string> dateString;
    std::optional<std::string> timeString;
    std::optional<std::int64_t> minutesOffset;
    std::optional<IntOrString> densityDpi;
    std::optional<IntOrString> width;
    std::optional<IntOrString> height;
};

// The decoded document, before any of its values is judged.
struct TestCaseImportDTO {
    std::optional<std::string> schemaVersion;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::vector<StepDTO>> steps;
};

// What an accepted document gives: the trimmed title, the description and the steps without
// a preflight step, numbered from 0 in document order.
struct ImportedTestCase {
    std::string title;
    std::string description;
    std::vector<ScriptStep> steps;
};

// The one reason a document was refused. what() is the user text; callers that report field
// by field read the case and its values.
class TestCaseImportError : public KelvoraError {
public:
    enum class Case {
        invalidJSON,
        unsupportedSchemaVersion,
        unknownBrickType,
        preflightNotAllowed,
        missingRequiredParameter,
        invalidEnumValue,
        numericOutOfRange,
        emptyTitle,
        noSteps,
    };

    static TestCaseImportError invalidJSON(std::string underlying);
    static TestCaseImportError unsupportedSchemaVersion(std::string found);
    static TestCaseImportError unknownBrickType(std::int64_t stepIndex, std::string raw);
    static TestCaseImportError preflightNotAllowed(std::int64_t stepIndex);
    static TestCaseImportError missingRequiredParameter(std::int64_t stepIndex, std::string brick,
                                                        std::string parameter);
    static TestCaseImportError invalidEnumValue(std::int64_t stepIndex, std::string parameter, std::string raw,
                                                std::vector<std::string> expected);
    static TestCaseImportError numericOutOfRange(std::int64_t stepIndex, std::string parameter, double value,
                                                 std::string expected);
    static TestCaseImportError emptyTitle();
    static TestCaseImportError noSteps();

    Case kind() const { return case_; }
    const std::string& errorDescription() const { return description(); }
    // The payload; a field the case does not carry is empty (0 for the numbers).
    const std::string& underlying() const { return underlying_; }
    const std::string& found() const { return found_; }
    std::int64_t stepIndex() const { return stepIndex_; }
    const std::string& raw() const { return raw_; }
    const std::string& brick() const { return brick_; }
    const std::string& parameter() const { return parameter_; }
    // The expected values of invalidEnumValue.
    const std::vector<std::string>& expectedValues() const { return expectedValues_; }
    // The allowed range of numericOutOfRange ("0...100").
    const std::string& expectedRange() const { return expectedRange_; }
    double value() const { return value_; }

    friend bool operator==(const TestCaseImportError& a, const TestCaseImportError& b);

private:
    TestCaseImportError(Case c, std::string description) : KelvoraError(std::move(description)), case_(c) {}

    Case case_;
    std::string underlying_;
    std::string found_;
    std::int64_t stepIndex_ = 0;
    std::string raw_;
    std::string brick_;
    std::string parameter_;
    std::vector<std::string> expectedValues_;
    std::string expectedRange_;
    double value_ = 0;
};

// The deepest nesting of arrays and objects a document may have (a case needs four).
inline constexpr int maxTestCaseJSONNesting = 64;
// The largest test case file the import reads.
inline constexpr std::uint64_t maxTestCaseJSONFileBytes = 4 << 20;

// Reads a test case document (UTF-8 JSON bytes), all or nothing: throws the first
// TestCaseImportError in the order decoding, schema version, title, step list, then the steps
// in document order. Pure; any thread.
ImportedTestCase importTestCaseJSON(std::string_view bytes);

} // namespace kelvora
