/*
 * Finds the stretches of a script that run under a density override, a screen size override or
 * automatic permission handling, and arranges them in lanes. spans reduces each step to a few
 * flags, compute scans these once in order with at most one open span per kind, and assignLanes
 * then gives each kind that occurs its own lane. laneCount and laneCells read the finished spans
 * to tell how many lanes there are and what each shows in a row.
 */
#include "domain/script/ModeSpan.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>

#include "domain/script/ScriptStep.h"

namespace kelvora {

std::vector<ModeSpan> ModeSpan::spans(const std::vector<ScriptStep>& steps) {
    std::vector<ModeSpanStepInput> inputs;
    inputs.reserve(steps.size());
    for (const ScriptStep& s : steps) {
        auto isReset = [](const std::optional<std::string>& v) {
            const auto parsed = ScriptStep::parseDeviceOverride(v);
            return parsed && parsed->isReset();
        };
        // The size counts as reset only if both width and height are; a reset width with a numeric
        // height starts a span. Absent values are no reset either, and an unset permission mode
        // counts as on.
        inputs.push_back({s.brickType, isReset(s.densityDpi), isReset(s.screenWidth) && isReset(s.screenHeight),
                          s.permissionAutoMode == PermissionAutoMode::off});
    }
    return compute(inputs);
}

std::vector<ModeSpan> ModeSpan::compute(const std::vector<ModeSpanStepInput>& inputs) {
    const auto n = static_cast<std::int64_t>(inputs.size());
    std::vector<ModeSpan> spans;
    // The open spans are kept as indexes because push_back may move the elements. The largest
    // size_t is never a real index, so it can mark "none".
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::array<std::size_t, 3> open; // the open span of each kind, or none
    open.fill(none);

    auto begin = [&](ModeSpanKind kind, std::int64_t i) {
        auto& current = open[static_cast<std::size_t>(kind)];
        // A second override without a reset ends the earlier span one step before it, so spans of
        // one kind never overlap. setDensity at positions 2 and 5 gives 2 to 4, then 5 onwards.
        if (current != none) spans[current].endIndex = std::max(spans[current].startIndex, i - 1);
        // The span provisionally runs to the last step, so one that is never reset needs no work
        // after the loop. Lane 0 is a placeholder until assignLanes runs.
        spans.push_back({kind, i, n - 1, 0});
        current = spans.size() - 1;
    };
    auto close = [&](ModeSpanKind kind, std::int64_t i) {
        auto& current = open[static_cast<std::size_t>(kind)];
        // A reset with nothing open leaves no span behind.
        if (current == none) return;
        spans[current].endIndex = i; // the resetting step belongs to the span
        current = none;
    };

    for (std::int64_t i = 0; i < n; ++i) {
        const ModeSpanStepInput& in = inputs[static_cast<std::size_t>(i)];
        switch (in.brickType) {
        case BrickType::setDensity:
            in.densityIsReset ? close(ModeSpanKind::density, i) : begin(ModeSpanKind::density, i);
            break;
        case BrickType::setScreenSize:
            in.sizeIsReset ? close(ModeSpanKind::screenSize, i) : begin(ModeSpanKind::screenSize, i);
            break;
        case BrickType::resetDeviceOverrides:
            close(ModeSpanKind::density, i);
            close(ModeSpanKind::screenSize, i);
            break;
        case BrickType::setPermissionAutoHandle:
            in.permissionIsOff ? close(ModeSpanKind::permissionAuto, i) : begin(ModeSpanKind::permissionAuto, i);
            break;
        default: break;
        }
    }
    assignLanes(spans);
    return spans;
}

void ModeSpan::assignLanes(std::vector<ModeSpan>& spans) {
    std::array<std::optional<std::int64_t>, 3> firstStart;
    for (const ModeSpan& s : spans) {
        auto& first = firstStart[static_cast<std::size_t>(s.kind)];
        first = first ? std::min(*first, s.startIndex) : s.startIndex;
    }
    std::vector<std::size_t> kinds;
    for (std::size_t k = 0; k < firstStart.size(); ++k)
        if (firstStart[k]) kinds.push_back(k);
    std::stable_sort(kinds.begin(), kinds.end(),
                     [&](std::size_t a, std::size_t b) { return *firstStart[a] < *firstStart[b]; });
    std::array<std::int64_t, 3> laneOf{};
    // If permissionAuto first starts at 1 and density at 4, with no screen size span, kinds is {2,
    // 0}: permissionAuto gets lane 0 and density lane 1. Absent kinds take up no lane.
    for (std::size_t lane = 0; lane < kinds.size(); ++lane) laneOf[kinds[lane]] = static_cast<std::int64_t>(lane);
    for (ModeSpan& s : spans) s.lane = laneOf[static_cast<std::size_t>(s.kind)];
}

std::int64_t ModeSpan::laneCount(const std::vector<ModeSpan>& spans) {
    // A set is used because several spans of one kind share a lane and must count once.
    std::set<std::int64_t> lanes;
    for (const ModeSpan& s : spans) lanes.insert(s.lane);
    return static_cast<std::int64_t>(lanes.size());
}

std::vector<std::optional<ModeLaneCell>> ModeSpan::laneCells(std::int64_t row, const std::vector<ModeSpan>& spans,
                                                             std::int64_t laneCount) {
    // A negative count is raised to 0 first, since the cast would turn it into a huge size.
    std::vector<std::optional<ModeLaneCell>> cells(static_cast<std::size_t>(std::max<std::int64_t>(laneCount, 0)));
    for (const ModeSpan& s : spans) {
        // The lane bounds keep the write below inside cells; a span beyond the requested lanes is
        // left out.
        if (row < s.startIndex || row > s.endIndex || s.lane < 0 || s.lane >= laneCount) continue;
        ModeSpanPosition position = ModeSpanPosition::middle;
        // Tested first because the only row of a one-step span is both its start and its end. For
        // a span from 2 to 4, rows 2, 3 and 4 give start, middle and end.
        if (s.startIndex == s.endIndex) position = ModeSpanPosition::single;
        else if (row == s.startIndex) position = ModeSpanPosition::start;
        else if (row == s.endIndex) position = ModeSpanPosition::end;
        cells[static_cast<std::size_t>(s.lane)] = ModeLaneCell{s.kind, position};
    }
    return cells;
}

} // namespace kelvora
