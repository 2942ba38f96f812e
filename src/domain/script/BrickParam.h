/*
 * Names the parameters a brick can take and gives a compact set type for them. The enum's numeric
 * values double as bit positions in the set's 64-bit mask, while the traits table pairs the same
 * cases with their text names. Everything on the set except members() is constexpr, so sets can be
 * built as compile-time constants and queried with plain bit operations.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "domain/RawEnum.h"

namespace kelvora {

// The configurable parameters a brick may use. Raw names equal the case names except
// screenWidth ("width") and screenHeight ("height").
enum class BrickParam {
    // The cases count up from 0 to 32, and BrickParamSet shifts by that number, so a case with a
    // value of 64 or more would not fit the mask.
    targetText,
    secondTargetText,
    pairTargetIndex,
    inputText,
    duration,
    partialMatch,
    matchIndex,
    verifyFirstChar,
    targetLanguage,
    controlSide,
    swipeDirection,
    distancePercent,
    startPercent,
    endPercent,
    maxSwipes,
    minChange,
    minPixelPercent,
    stablePolls,
    pinchDirection,
    pinchAngle,
    pinchDistance,
    permissionAction,
    permissionAutoMode,
    timeZoneId,
    dateString,
    timeString,
    minutesOffset,
    densityDpi,
    screenWidth,
    screenHeight,
    timeout,
    retryCount,
    retryDelay,
};

template <>
struct RawEnumTraits<BrickParam> {
    // The size is written by hand and has to grow with each new row. Too many rows do not compile,
    // but a size larger than the rows leaves extra entries of targetText with an empty name.
    static constexpr std::array<std::pair<BrickParam, std::string_view>, 33> values{{
        {BrickParam::targetText, "targetText"},
        {BrickParam::secondTargetText, "secondTargetText"},
        {BrickParam::pairTargetIndex, "pairTargetIndex"},
        {BrickParam::inputText, "inputText"},
        {BrickParam::duration, "duration"},
        {BrickParam::partialMatch, "partialMatch"},
        {BrickParam::matchIndex, "matchIndex"},
        {BrickParam::verifyFirstChar, "verifyFirstChar"},
        {BrickParam::targetLanguage, "targetLanguage"},
        {BrickParam::controlSide, "controlSide"},
        {BrickParam::swipeDirection, "swipeDirection"},
        {BrickParam::distancePercent, "distancePercent"},
        {BrickParam::startPercent, "startPercent"},
        {BrickParam::endPercent, "endPercent"},
        {BrickParam::maxSwipes, "maxSwipes"},
        {BrickParam::minChange, "minChange"},
        {BrickParam::minPixelPercent, "minPixelPercent"},
        {BrickParam::stablePolls, "stablePolls"},
        {BrickParam::pinchDirection, "pinchDirection"},
        {BrickParam::pinchAngle, "pinchAngle"},
        {BrickParam::pinchDistance, "pinchDistance"},
        {BrickParam::permissionAction, "permissionAction"},
        {BrickParam::permissionAutoMode, "permissionAutoMode"},
        {BrickParam::timeZoneId, "timeZoneId"},
        {BrickParam::dateString, "dateString"},
        {BrickParam::timeString, "timeString"},
        {BrickParam::minutesOffset, "minutesOffset"},
        {BrickParam::densityDpi, "densityDpi"},
        {BrickParam::screenWidth, "width"},
        {BrickParam::screenHeight, "height"},
        {BrickParam::timeout, "timeout"},
        {BrickParam::retryCount, "retryCount"},
        {BrickParam::retryDelay, "retryDelay"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(BrickParam)

// An unordered set of parameters, held as a bit mask.
class BrickParamSet {
public:
    constexpr BrickParamSet() = default;
    // A repeated parameter sets the same bit again, so {duration, duration} has size 1.
    constexpr BrickParamSet(std::initializer_list<BrickParam> params) {
        for (BrickParam p : params) bits_ |= bit(p);
    }

    constexpr bool contains(BrickParam p) const { return (bits_ & bit(p)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr std::size_t size() const { return static_cast<std::size_t>(__builtin_popcountll(bits_)); }
    // The members in declaration order.
    std::vector<BrickParam> members() const;

    friend constexpr bool operator==(BrickParamSet, BrickParamSet) = default;

private:
    // The 1 is widened to 64 bits before the shift because retryDelay is 32, too far for a 32-bit
    // integer. Case 0, targetText, gives 1, and case 4, duration, gives 16.
    static constexpr std::uint64_t bit(BrickParam p) { return std::uint64_t{1} << static_cast<unsigned>(p); }
    std::uint64_t bits_ = 0;
};

} // namespace kelvora
