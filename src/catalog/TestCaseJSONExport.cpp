/*
 * Builds the JSON text of a test case in one pass. exportTestCaseJSON makes an object for each
 * step through stepObject, which walks the parameter set of the step's brick and hands each field
 * to the put overload for its type. Absent optionals leave no key. The finished tree goes to
 * JsonWriter, and the text is checked once at the end. Failures travel as exceptions to the single
 * catch in exportTestCaseJSON, so a caller gets a whole document or "{}", nothing in between.
 */
#include "catalog/TestCaseJSONExport.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "support/JsonWriter.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using Json = nlohmann::json;

// Raised when a value cannot be written; the whole document becomes "{}".
struct Unwritable {};

// The key is the raw name of the parameter. It has to match an entry of stepKeys in the import, or
// the value is ignored when the document is read back.
void put(Json& object, BrickParam param, const std::optional<std::string>& v) {
    if (v) object[std::string(toRaw(param))] = *v;
}
void put(Json& object, BrickParam param, const std::optional<std::int64_t>& v) {
    if (v) object[std::string(toRaw(param))] = *v;
}
// Reals need their own overload because JSON has no spelling for NaN or infinity. An absent value
// returns before that check.
void put(Json& object, BrickParam param, const std::optional<double>& v) {
    if (!v) return;
    if (!std::isfinite(*v)) throw Unwritable{};
    object[std::string(toRaw(param))] = *v;
}
void put(Json& object, BrickParam param, const std::optional<bool>& v) {
    if (v) object[std::string(toRaw(param))] = *v;
}
// Enums are written by raw name, the same text that the import's enumValue turns back into a
// value.
template <RawEnum E>
void put(Json& object, BrickParam param, const std::optional<E>& v) {
    if (v) object[std::string(toRaw(param))] = std::string(toRaw(*v));
}

// A display override: an integer when the trimmed text is one that fits in 64 bits, else the
// text as it is.
void putOverride(Json& object, BrickParam param, const std::optional<std::string>& v) {
    if (!v) return;
    // The trimmed copy only decides whether this is a number; text that is not one is written from
    // *v, spaces included.
    const std::string trimmed = text::trimWhitespaceAndNewlines(*v);
    std::string_view digits = trimmed;
    // std::from_chars takes a leading minus but no plus, so a plus is removed by hand: " +420 "
    // becomes the number 420.
    const bool plusSign = !digits.empty() && digits.front() == '+';
    if (plusSign) digits.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // All the text must be used up, so "12px" stays text, as does a number too large for 64 bits.
    // The sign test stops "+-5", which would be read as -5 once its plus is gone.
    const bool whole = !digits.empty() && !(plusSign && digits.front() == '-') && error == std::errc() &&
                       end == digits.data() + digits.size();
    if (whole) object[std::string(toRaw(param))] = number;
    else object[std::string(toRaw(param))] = *v;
}

Json stepObject(const ScriptStep& s) {
    Json object = Json::object();
    object["brickType"] = std::string(toRaw(s.brickType));
    // The import sets a policy only when this key is there, so leaving it out reads back as
    // finishSession only while a new ScriptStep starts with that policy.
    if (s.failurePolicy != FailurePolicy::finishSession) object["failurePolicy"] = std::string(toRaw(s.failurePolicy));
    // The brick's descriptor decides what is written: a value set on the step for a parameter its
    // brick does not have is dropped. The switch has no default, so a new BrickParam needs a case
    // here or its value is left out.
    for (const BrickParam p : descriptor(s.brickType).params.members()) {
        switch (p) {
        case BrickParam::targetText: put(object, p, s.targetText); break;
        case BrickParam::secondTargetText: put(object, p, s.secondTargetText); break;
        case BrickParam::pairTargetIndex: put(object, p, s.pairTargetIndex); break;
        case BrickParam::inputText: put(object, p, s.inputText); break;
        case BrickParam::duration: put(object, p, s.duration); break;
        case BrickParam::partialMatch: object["partialMatch"] = s.partialMatch; break;
        // The step has two index fields, matchIndexV2 and legacyMatchIndex, but the document has
        // one key, filled with the effective value.
        case BrickParam::matchIndex: put(object, p, s.effectiveMatchIndex()); break;
        case BrickParam::verifyFirstChar: put(object, p, s.verifyFirstChar); break;
        case BrickParam::targetLanguage: put(object, p, s.targetLanguage); break;
        case BrickParam::controlSide: put(object, p, s.controlSide); break;
        case BrickParam::swipeDirection: put(object, p, s.swipeDirection); break;
        case BrickParam::distancePercent: put(object, p, s.distancePercent); break;
        case BrickParam::startPercent: put(object, p, s.startPercent); break;
        case BrickParam::endPercent: put(object, p, s.endPercent); break;
        case BrickParam::maxSwipes: put(object, p, s.maxSwipes); break;
        case BrickParam::minChange: put(object, p, s.minChange); break;
        case BrickParam::minPixelPercent: put(object, p, s.minPixelPercent); break;
        case BrickParam::stablePolls: put(object, p, s.stablePolls); break;
        case BrickParam::pinchDirection: put(object, p, s.pinchDirection); break;
        case BrickParam::pinchAngle: put(object, p, s.pinchAngle); break;
        case BrickParam::pinchDistance: put(object, p, s.pinchDistance); break;
        case BrickParam::permissionAction: put(object, p, s.permissionAction); break;
        case BrickParam::permissionAutoMode: put(object, p, s.permissionAutoMode); break;
        case BrickParam::timeZoneId: put(object, p, s.timeZoneId); break;
        case BrickParam::dateString: put(object, p, s.dateString); break;
        case BrickParam::timeString: put(object, p, s.timeString); break;
        case BrickParam::minutesOffset: put(object, p, s.minutesOffset); break;
        case BrickParam::densityDpi: putOverride(object, p, s.densityDpi); break;
        case BrickParam::screenWidth: putOverride(object, p, s.screenWidth); break;
        case BrickParam::screenHeight: putOverride(object, p, s.screenHeight); break;
        case BrickParam::timeout: put(object, p, s.timeout); break;
        case BrickParam::retryCount: object["retryCount"] = s.retryCount; break;
        case BrickParam::retryDelay: put(object, p, s.retryDelay); break;
        }
    }
    return object;
}

} // namespace

std::string exportTestCaseJSON(const std::string& title, const std::string& description,
                               const std::vector<ScriptStep>& steps) {
    try {
        Json stepList = Json::array();
        // The import refuses a document with a preflight step, so it must not get out here. No
        // step number is written; the order of the array is the numbering.
        for (const auto& step : steps)
            if (step.brickType != BrickType::preflight) stepList.push_back(stepObject(step));
        // schemaVersion is the string "1", not a number, because the import reads it with
        // readString and compares it with that text.
        const Json document{{"schemaVersion", "1"}, {"title", title}, {"description", description}, {"steps", stepList}};
        std::string text = JsonWriter::write(document, JsonWriter::Options{.pretty = true, .sortedKeys = true,
                                                                          .escapeSlashes = false});
        // One check on the final text covers the title, the description and the strings of all
        // steps. The local variable does not hide the namespace of the same name, as a lookup
        // before :: passes over variables.
        if (!text::isValidUtf8(text)) return "{}";
        return text;
    } catch (...) {
        // Takes Unwritable as well as anything the JSON code or an allocation throws. A real
        // document has four top-level keys, so "{}" can be told from it.
        return "{}";
    }
}

} // namespace kelvora
