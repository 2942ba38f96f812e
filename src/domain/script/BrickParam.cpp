#include "domain/script/BrickParam.h"

#include <array>

namespace kelvora {

namespace {
constexpr std::array<std::string_view, 33> kRawNames{
    "targetText",      "secondTargetText", "pairTargetIndex", "inputText",      "duration",
    "partialMatch",    "matchIndex",       "verifyFirstChar", "targetLanguage", "controlSide",
    "swipeDirection",  "distancePercent",  "startPercent",    "endPercent",     "maxSwipes",
    "minChange",       "minPixelPercent",  "stablePolls",     "pinchDirection", "pinchAngle",
    "pinchDistance",   "permissionAction", "permissionAutoMode", "timeZoneId",  "dateString",
    "timeString",      "minutesOffset",    "densityDpi",      "width",          "height",
    "timeout",         "retryCount",       "retryDelay",
};
constexpr std::array<BrickParam, 33> kAll = [] {
    std::array<BrickParam, 33> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<BrickParam>(i);
    return all;
}();
static_assert(static_cast<std::size_t>(BrickParam::retryDelay) + 1 == kRawNames.size());
} // namespace

std::span<const BrickParam> ScriptEnumTraits<BrickParam>::allCases() { return kAll; }

std::string_view ScriptEnumTraits<BrickParam>::rawName(BrickParam param) {
    return kRawNames[static_cast<std::size_t>(param)];
}

std::vector<BrickParam> BrickParamSet::members() const {
    std::vector<BrickParam> out;
    for (BrickParam p : kAll)
        if (contains(p)) out.push_back(p);
    return out;
}

} // namespace kelvora
