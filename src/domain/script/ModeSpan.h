#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "domain/script/BrickType.h"

namespace kelvora {

struct ScriptStep;

// The modes that outlast their step; the order breaks ties between lanes.
enum class ModeSpanKind { density = 0, screenSize = 1, permissionAuto = 2 };

// Where a row lies in a span.
enum class ModeSpanPosition { single, start, middle, end };

// What the span computation needs of one step.
struct ModeSpanStepInput {
    BrickType brickType = BrickType::preflight;
    bool densityIsReset = false;
    bool sizeIsReset = false;
    bool permissionIsOff = false;
};

// What one gutter lane shows in one row.
struct ModeLaneCell {
    ModeSpanKind kind;
    ModeSpanPosition position;
    friend bool operator==(const ModeLaneCell&, const ModeLaneCell&) = default;
};

// A stretch of steps (positions in the list, both inclusive) that runs under a display
// override or automatic permission handling, with the gutter lane it is drawn in.
struct ModeSpan {
    ModeSpanKind kind;
    std::int64_t startIndex;
    std::int64_t endIndex;
    std::int64_t lane;

    friend bool operator==(const ModeSpan&, const ModeSpan&) = default;

    static std::vector<ModeSpan> spans(const std::vector<ScriptStep>& steps);
    static std::vector<ModeSpan> compute(const std::vector<ModeSpanStepInput>& inputs);
    // Gives every span the lane of its kind: kinds ordered by their first start, ties in kind order.
    static void assignLanes(std::vector<ModeSpan>& spans);
    static std::int64_t laneCount(const std::vector<ModeSpan>& spans);
    static std::vector<std::optional<ModeLaneCell>> laneCells(std::int64_t row, const std::vector<ModeSpan>& spans,
                                                              std::int64_t laneCount);
};

} // namespace kelvora
