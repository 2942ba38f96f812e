/*
 * Reads a test case document in two stages. Decoding parses the bytes and fills DTOs whose fields
 * are all optional, checking JSON types only; conversion then judges the values and builds a
 * ScriptStep from each StepDTO. importTestCaseJSON runs both and checks version, title and step
 * list between them. Decoding problems travel as DecodeFailure and are turned into invalidJSON
 * there, while conversion throws TestCaseImportError directly. The first problem ends the import,
 * so the order of the checks decides which error a user sees.
 */
#include "catalog/TestCaseJSONImport.h"

#include <cmath>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "support/JsonNesting.h"
#include "support/Text.h"

namespace kelvora {

// --- The error ------------------------------------------------------------------------------

namespace {

// Indexes count from 0 in the code and from 1 in messages: index 2 reads "Step #3". The error's
// stepIndex() keeps the 0-based value.
std::string stepNumber(std::int64_t stepIndex) { return std::to_string(stepIndex + 1); }

// A document's integer as a real: always with a fractional part (150 gives "150.0").
std::string realText(double value) {
    // Below 1e16 a whole value gets exactly one decimal, so 3601 reads "3601.0"; from there on
    // fmt's default form avoids a long row of digits.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e16)
        return fmt::format("{:.1f}", value);
    return fmt::format("{}", value);
}

// The separator goes in front of an item once there is text before it, so "left" and "right" give
// "left, right" with no trailing comma.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

} // namespace

// Like the other factories with a payload, this builds the message first and moves the argument
// into its field afterwards. Turned round, the message would be made from a moved-from string.
TestCaseImportError TestCaseImportError::invalidJSON(std::string underlying) {
    TestCaseImportError e(Case::invalidJSON, "Invalid JSON: " + underlying);
    e.underlying_ = std::move(underlying);
    return e;
}

TestCaseImportError TestCaseImportError::unsupportedSchemaVersion(std::string found) {
    TestCaseImportError e(Case::unsupportedSchemaVersion, "Unsupported schemaVersion '" + found + "'. Expected '1'.");
    e.found_ = std::move(found);
    return e;
}

// raw is the text from the document, or empty when the step has no brickType.
TestCaseImportError TestCaseImportError::unknownBrickType(std::int64_t stepIndex, std::string raw) {
    TestCaseImportError e(Case::unknownBrickType, "Step #" + stepNumber(stepIndex) + ": unknown brickType '" + raw + "'.");
    e.stepIndex_ = stepIndex;
    e.raw_ = std::move(raw);
    return e;
}

TestCaseImportError TestCaseImportError::preflightNotAllowed(std::int64_t stepIndex) {
    TestCaseImportError e(Case::preflightNotAllowed, "Step #" + stepNumber(stepIndex) +
                                                         ": 'preflight' is auto-injected and must not appear in the JSON.");
    e.stepIndex_ = stepIndex;
    return e;
}

// brick is the raw name of the brick, and parameter is a key from the step's validation, which
// need not be spelled like a key of the document.
TestCaseImportError TestCaseImportError::missingRequiredParameter(std::int64_t stepIndex, std::string brick,
                                                                  std::string parameter) {
    TestCaseImportError e(Case::missingRequiredParameter, "Step #" + stepNumber(stepIndex) + " " + brick +
                                                              ": missing required parameter '" + parameter + "'.");
    e.stepIndex_ = stepIndex;
    e.brick_ = std::move(brick);
    e.parameter_ = std::move(parameter);
    return e;
}

TestCaseImportError TestCaseImportError::invalidEnumValue(std::int64_t stepIndex, std::string parameter,
                                                          std::string raw, std::vector<std::string> expected) {
    TestCaseImportError e(Case::invalidEnumValue, "Step #" + stepNumber(stepIndex) + ": '" + raw +
                                                      "' is not a valid " + parameter +
                                                      ". Expected one of: " + joined(expected) + ".");
    e.stepIndex_ = stepIndex;
    e.parameter_ = std::move(parameter);
    e.raw_ = std::move(raw);
    e.expectedValues_ = std::move(expected);
    return e;
}

// Integers and reals share this factory, so an integer arrives as a double. For distancePercent
// 150 in the first step the message is "Step #1: distancePercent=150.0 is out of range (0...100)."
TestCaseImportError TestCaseImportError::numericOutOfRange(std::int64_t stepIndex, std::string parameter, double value,
                                                           std::string expected) {
    TestCaseImportError e(Case::numericOutOfRange, "Step #" + stepNumber(stepIndex) + ": " + parameter + "=" +
                                                       realText(value) + " is out of range (" + expected + ").");
    e.stepIndex_ = stepIndex;
    e.parameter_ = std::move(parameter);
    e.value_ = value;
    e.expectedRange_ = std::move(expected);
    return e;
}

TestCaseImportError TestCaseImportError::emptyTitle() { return TestCaseImportError(Case::emptyTitle, "Title is empty."); }

TestCaseImportError TestCaseImportError::noSteps() {
    return TestCaseImportError(Case::noSteps, "Test case has no steps.");
}

// Compares the case and the payload but not the message, which the factories derive from them. A
// new payload field has to be added here too. Two invalidJSON errors are equal only if their
// underlying texts are the same.
bool operator==(const TestCaseImportError& a, const TestCaseImportError& b) {
    return a.case_ == b.case_ && a.underlying_ == b.underlying_ && a.found_ == b.found_ &&
           a.stepIndex_ == b.stepIndex_ && a.raw_ == b.raw_ && a.brick_ == b.brick_ && a.parameter_ == b.parameter_ &&
           a.expectedValues_ == b.expectedValues_ && a.expectedRange_ == b.expectedRange_ && a.value_ == b.value_;
}

// --- Decoding -------------------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

// Decoding failures, carried by invalidJSON.
struct DecodeFailure {
    std::string description;
};

// Never returns, which lets the readers end in this call without a return value. The path names
// the place, as in "Expected a number at steps[2].timeout."
[[noreturn]] void wrongType(const std::string& path, const char* expected) {
    throw DecodeFailure{"Expected " + std::string(expected) + " at " + path + "."};
}

// Integers only: a number written with a fraction, even a zero one (3.0), is a real.
std::int64_t readInteger(const Json& v, const std::string& path) {
    // The parser stores integers from 0 up as unsigned and negative ones as signed, and
    // is_number_integer() is true for both. This line therefore takes the negative numbers and the
    // next one the rest, up to INT64_MAX; 9223372036854775808 is refused rather than wrapped to a
    // negative value.
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(v.get<std::uint64_t>());
    wrongType(path, "an integer");
}

// Integers are accepted here, so "timeout": 30 gives 30.0.
double readNumber(const Json& v, const std::string& path) {
    if (!v.is_number()) wrongType(path, "a number");
    return v.get<double>();
}

// Nothing is converted: the number 1 as schemaVersion fails here as invalidJSON and never reaches
// the version check.
std::string readString(const Json& v, const std::string& path) {
    if (!v.is_string()) wrongType(path, "a string");
    return v.get<std::string>();
}

bool readBool(const Json& v, const std::string& path) {
    if (!v.is_boolean()) wrongType(path, "a boolean");
    return v.get<bool>();
}

IntOrString readIntOrString(const Json& v, const std::string& path) {
    // An integer above INT64_MAX is kept out of this branch so that it ends in the message naming
    // both accepted forms, not in the integer-only message of readInteger. 213 becomes "213"; a
    // real such as 2.5 is refused.
    if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)))
        return IntOrString{std::to_string(readInteger(v, path))};
    if (v.is_string()) return IntOrString{v.get<std::string>()};
    throw DecodeFailure{"Expected an integer or a string (e.g. 213 or \"reset\") at " + path + "."};
}

// A pointer to an optional field of StepDTO. The variant over the five value types lets one table
// hold fields of different types, and std::visit gives the exact type back in decodeStep.
template <class T>
using Member = std::optional<T> StepDTO::*;
using AnyMember = std::variant<Member<std::string>, Member<std::int64_t>, Member<double>, Member<bool>,
                               Member<IntOrString>>;

struct StepKey {
    const char* key;
    AnyMember member;
};

// The only link between the keys of a step object and the DTO. A key that is not listed is ignored
// without an error, so a new field needs an entry here as well as a line in convertStep. The
// fields are read in this order, which decides which of several wrong types is reported.
const StepKey stepKeys[] = {
    {"brickType", &StepDTO::brickType},
    {"failurePolicy", &StepDTO::failurePolicy},
    {"timeout", &StepDTO::timeout},
    {"retryCount", &StepDTO::retryCount},
    {"retryDelay", &StepDTO::retryDelay},
    {"targetText", &StepDTO::targetText},
    {"secondTargetText", &StepDTO::secondTargetText},
    {"pairTargetIndex", &StepDTO::pairTargetIndex},
    {"inputText", &StepDTO::inputText},
    {"partialMatch", &StepDTO::partialMatch},
    {"matchIndex", &StepDTO::matchIndex},
    {"targetLanguage", &StepDTO::targetLanguage},
    {"duration", &StepDTO::duration},
    {"swipeDirection", &StepDTO::swipeDirection},
    {"distancePercent", &StepDTO::distancePercent},
    {"startPercent", &StepDTO::startPercent},
    {"endPercent", &StepDTO::endPercent},
    {"maxSwipes", &StepDTO::maxSwipes},
    {"minChange", &StepDTO::minChange},
    {"minPixelPercent", &StepDTO::minPixelPercent},
    {"stablePolls", &StepDTO::stablePolls},
    {"controlSide", &StepDTO::controlSide},
    {"pinchDirection", &StepDTO::pinchDirection},
    {"pinchAngle", &StepDTO::pinchAngle},
    {"pinchDistance", &StepDTO::pinchDistance},
    {"permissionAction", &StepDTO::permissionAction},
    {"permissionAutoMode", &StepDTO::permissionAutoMode},
    {"verifyFirstChar", &StepDTO::verifyFirstChar},
    {"timeZoneId", &StepDTO::timeZoneId},
    {"dateString", &StepDTO::dateString},
    {"timeString", &StepDTO::timeString},
    {"minutesOffset", &StepDTO::minutesOffset},
    {"densityDpi", &StepDTO::densityDpi},
    {"width", &StepDTO::width},
    {"height", &StepDTO::height},
};

// Overloads picked by the type of the DTO field. The non-const reference must match exactly, so an
// integer field cannot slip into the double or bool reader.
void readValue(const Json& v, const std::string& path, std::string& out) { out = readString(v, path); }
void readValue(const Json& v, const std::string& path, std::int64_t& out) { out = readInteger(v, path); }
void readValue(const Json& v, const std::string& path, double& out) { out = readNumber(v, path); }
void readValue(const Json& v, const std::string& path, bool& out) { out = readBool(v, path); }
void readValue(const Json& v, const std::string& path, IntOrString& out) { out = readIntOrString(v, path); }

// A present key whose value is not null; null counts as absent.
const Json* presentValue(const Json& object, const char* key) {
    // Looks the key up with find because operator[] on a const object must not be given a missing
    // key.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    // Points into the parsed tree, so it may be used only while that tree is alive.
    return &*it;
}

StepDTO decodeStep(const Json& object, std::size_t index) {
    const std::string where = "steps[" + std::to_string(index) + "]";
    // Needed before the lookups: find on a value that is not an object simply finds nothing, so a
    // step written as 5 would look like an empty step and be reported for its brickType.
    if (!object.is_object()) wrongType(where, "an object");
    StepDTO step;
    for (const auto& [key, member] : stepKeys) {
        const Json* value = presentValue(object, key);
        if (!value) continue;
        // The optional is filled with an empty value first so that the reader has something to
        // write into. If the reader throws, the whole step is given up, so no half-read field is
        // seen.
        std::visit(
            [&](auto field) {
                auto& slot = step.*field;
                slot.emplace();
                readValue(*value, where + "." + key, *slot);
            },
            member);
    }
    return step;
}

TestCaseImportDTO decodeDocument(std::string_view bytes) {
    Json root;
    try {
        // The parser refuses broken JSON and text after the document. When a key occurs twice in
        // an object, the later value wins.
        root = Json::parse(bytes);
    } catch (const Json::exception& e) {
        // Keep the parser's own words, without the library's error tag.
        std::string what = e.what();
        // The library's messages start with a tag such as "[json.exception.parse_error.101] "; the
        // text after the first "] " is kept.
        const auto tagEnd = what.find("] ");
        throw DecodeFailure{tagEnd == std::string::npos ? what : what.substr(tagEnd + 2)};
    }
    if (!root.is_object()) wrongType("the top level", "an object");
    TestCaseImportDTO document;
    // Types are checked for the whole document before any value is judged. A wrong type deep in
    // the steps is therefore reported even when the schemaVersion is also unsupported.
    if (const Json* v = presentValue(root, "schemaVersion")) document.schemaVersion = readString(*v, "schemaVersion");
    if (const Json* v = presentValue(root, "title")) document.title = readString(*v, "title");
    if (const Json* v = presentValue(root, "description")) document.description = readString(*v, "description");
    if (const Json* v = presentValue(root, "steps")) {
        if (!v->is_array()) wrongType("steps", "an array");
        // Makes the list present even when the array is empty; the caller treats both cases alike.
        document.steps.emplace();
        for (std::size_t i = 0; i < v->size(); ++i) document.steps->push_back(decodeStep((*v)[i], i));
    }
    return document;
}

// --- Conversion of one step -----------------------------------------------------------------

template <RawEnum E>
std::vector<std::string> expectedNames() {
    // The names come in the order of the trait table, which is the order the user reads in the
    // message.
    std::vector<std::string> names;
    for (const auto& [value, raw] : RawEnumTraits<E>::values) names.emplace_back(raw);
    return names;
}

template <RawEnum E>
std::optional<E> enumValue(std::int64_t index, const char* key, const std::optional<std::string>& raw) {
    // An absent key is no error and gives no value. Only a name that fromRaw does not know throws,
    // together with the full list of names.
    if (!raw) return std::nullopt;
    if (auto value = fromRaw<E>(*raw)) return value;
    throw TestCaseImportError::invalidEnumValue(index, key, *raw, expectedNames<E>());
}

std::optional<std::int64_t> inRange(std::int64_t index, const char* key, const std::optional<std::int64_t>& value,
                                    std::int64_t low, std::int64_t high, const char* rangeText) {
    // Both ends belong to the range: with 0 to 100, 100 passes and 101 throws. An absent value
    // passes through as absent.
    if (value && (*value < low || *value > high))
        throw TestCaseImportError::numericOutOfRange(index, key, static_cast<double>(*value), rangeText);
    return value;
}

std::optional<double> inRange(std::int64_t index, const char* key, const std::optional<double>& value, double low,
                              double high, const char* rangeText) {
    // Written as "not inside" rather than "below or above", so that a NaN, for which every
    // comparison is false, would be refused too.
    if (value && !(*value >= low && *value <= high))
        throw TestCaseImportError::numericOutOfRange(index, key, *value, rangeText);
    return value;
}

// What a step's editor is meant for: a shared case never waits or retries without end.
constexpr double maxTimeoutSeconds = 3600;
// The messages in convertStep spell these limits out as literal text, so a changed limit needs its
// range text changed with it.
constexpr std::int64_t maxRetryCount = 100;
constexpr double maxRetryDelaySeconds = 600;

// An absent value leaves the field as the ScriptStep constructor set it, so a document needs to
// name only what differs.
template <class T>
void setIfPresent(std::optional<T>& field, const std::optional<T>& value) {
    if (value) field = value;
}

// Builds the step from its brick type, lays the document's values over it and validates the result
// last. Nothing here compares the keys with the brick's parameters: a value the brick does not use
// is still set on the step, though the export would leave it out.
ScriptStep convertStep(const StepDTO& dto, std::int64_t i) {
    // A missing brickType goes on as empty text and is reported as an unknown brick, not as a
    // missing parameter.
    const std::string brickName = dto.brickType.value_or("");
    const auto brickType = fromRaw<BrickType>(brickName);
    if (!brickType) throw TestCaseImportError::unknownBrickType(i, brickName);
    if (*brickType == BrickType::preflight) throw TestCaseImportError::preflightNotAllowed(i);

    // i is the 0-based position in the document; the same number goes into every error of this
    // step.
    ScriptStep step(*brickType, i);
    if (auto policy = enumValue<FailurePolicy>(i, "failurePolicy", dto.failurePolicy)) step.failurePolicy = *policy;
    setIfPresent(step.timeout, inRange(i, "timeout", dto.timeout, 0, maxTimeoutSeconds, "0...3600 seconds"));
    if (auto retries = inRange(i, "retryCount", dto.retryCount, 0, maxRetryCount, "0...100")) step.retryCount = *retries;
    setIfPresent(step.retryDelay,
                 inRange(i, "retryDelay", dto.retryDelay, 0, maxRetryDelaySeconds, "0...600 seconds"));
    // Texts are taken as they stand, without trimming; whether they suffice is left to the
    // validation at the end.
    setIfPresent(step.targetText, dto.targetText);
    setIfPresent(step.secondTargetText, dto.secondTargetText);
    setIfPresent(step.pairTargetIndex, dto.pairTargetIndex);
    setIfPresent(step.inputText, dto.inputText);
    if (dto.partialMatch) step.partialMatch = *dto.partialMatch;
    if (dto.matchIndex) {
        // The document's index goes into the newer field, and the old one is cleared so that no
        // second index stays beside it. Without the key both keep what the constructor gave them.
        step.matchIndexV2 = dto.matchIndex;
        step.legacyMatchIndex.reset();
    }
    setIfPresent(step.verifyFirstChar, dto.verifyFirstChar);
    setIfPresent(step.targetLanguage, dto.targetLanguage);
    setIfPresent(step.duration, dto.duration);
    setIfPresent(step.swipeDirection, enumValue<SwipeDirection>(i, "swipeDirection", dto.swipeDirection));
    setIfPresent(step.distancePercent, inRange(i, "distancePercent", dto.distancePercent, 0, 100, "0...100"));
    setIfPresent(step.startPercent, inRange(i, "startPercent", dto.startPercent, 0, 100, "0...100"));
    setIfPresent(step.endPercent, inRange(i, "endPercent", dto.endPercent, 0, 100, "0...100"));
    setIfPresent(step.maxSwipes, dto.maxSwipes);
    // The numbers do the check and the text only goes into the message: 21 gives "minChange=21.0
    // is out of range" followed by this range.
    setIfPresent(step.minChange, inRange(i, "minChange", dto.minChange, 1, 20, "1\u201320 label changes"));
    setIfPresent(step.minPixelPercent,
                 inRange(i, "minPixelPercent", dto.minPixelPercent, 0, 90, "0 (off) \u2013 90 percent"));
    setIfPresent(step.stablePolls, inRange(i, "stablePolls", dto.stablePolls, 1, 10, "1\u201310 consecutive polls"));
    // The step keeps the side as lower-case text, so "LEFT" is accepted and stored as "left". The
    // error shows the document's own spelling.
    if (dto.controlSide) {
        const std::string side = text::lowercased(*dto.controlSide);
        if (side != "left" && side != "right")
            throw TestCaseImportError::invalidEnumValue(i, "controlSide", *dto.controlSide, {"left", "right"});
        step.controlSide = side;
    }
    setIfPresent(step.pinchDirection, enumValue<PinchDirection>(i, "pinchDirection", dto.pinchDirection));
    setIfPresent(step.pinchAngle, dto.pinchAngle);
    setIfPresent(step.pinchDistance, dto.pinchDistance);
    setIfPresent(step.timeZoneId, dto.timeZoneId);
    setIfPresent(step.dateString, dto.dateString);
    setIfPresent(step.timeString, dto.timeString);
    setIfPresent(step.minutesOffset, dto.minutesOffset);
    // The number 420 and the string "420" both end as the text "420", which the export writes as a
    // number again.
    if (dto.densityDpi) step.densityDpi = dto.densityDpi->stringValue;
    // The document's keys are width and height, while the step's fields are screenWidth and
    // screenHeight.
    if (dto.width) step.screenWidth = dto.width->stringValue;
    if (dto.height) step.screenHeight = dto.height->stringValue;
    setIfPresent(step.permissionAction, enumValue<PermissionAction>(i, "permissionAction", dto.permissionAction));
    setIfPresent(step.permissionAutoMode,
                 enumValue<PermissionAutoMode>(i, "permissionAutoMode", dto.permissionAutoMode));

    // The validation's keys come sorted; the first one is the parameter reported.
    const auto findings = step.validationErrors();
    // Whatever the finding is about, it is reported as a missing parameter under its key; the
    // finding's own value is not passed on.
    if (!findings.empty())
        throw TestCaseImportError::missingRequiredParameter(i, std::string(toRaw(*brickType)), findings.begin()->first);
    return step;
}

} // namespace

ImportedTestCase importTestCaseJSON(std::string_view bytes) {
    // Counted before parsing: a deep document never builds a tree.
    if (jsonNestsDeeperThan(bytes, maxTestCaseJSONNesting))
        throw TestCaseImportError::invalidJSON("the document nests deeper than " +
                                               std::to_string(maxTestCaseJSONNesting) + " levels");
    // Declared outside the try block because the checks below still need it. Only decoding can
    // throw DecodeFailure, a type private to this file, so it is translated here.
    TestCaseImportDTO document;
    try {
        document = decodeDocument(bytes);
    } catch (const DecodeFailure& failure) {
        throw TestCaseImportError::invalidJSON(failure.description);
    }
    const std::string schemaVersion = document.schemaVersion.value_or("");
    // The text must match exactly: "1.0" and " 1" are refused, and an absent version is reported
    // as ''.
    if (schemaVersion != "1") throw TestCaseImportError::unsupportedSchemaVersion(schemaVersion);
    ImportedTestCase imported;
    // Trimmed before the test, so a title of spaces alone counts as empty. The description below
    // is kept as written, and an absent one becomes empty text.
    imported.title = text::trimWhitespaceAndNewlines(document.title.value_or(""));
    if (imported.title.empty()) throw TestCaseImportError::emptyTitle();
    // An absent key, a null and an empty array all count as no steps.
    if (!document.steps || document.steps->empty()) throw TestCaseImportError::noSteps();
    imported.description = document.description.value_or("");
    const auto& steps = *document.steps;
    imported.steps.reserve(steps.size());
    // The first step that fails throws out of the loop, and the steps already converted are
    // destroyed with the local result, so the caller never sees part of a test case.
    for (std::size_t i = 0; i < steps.size(); ++i)
        imported.steps.push_back(convertStep(steps[i], static_cast<std::int64_t>(i)));
    return imported;
}

} // namespace kelvora
