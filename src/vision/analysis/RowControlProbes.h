#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

// One screenshot as RGBA bytes (see rgbaPixels): rows from the top, 4 * width bytes per row.
// Reads never go past `bytes`, whatever the sizes claim.
struct RgbaFrame {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::span<const std::uint8_t> bytes;
};

// The rows `top` to `bottom - 1` of a screenshot.
struct RowBand {
    std::int64_t top = 0;
    std::int64_t bottom = 0;

    std::int64_t height() const { return bottom - top; }
    bool operator==(const RowBand&) const = default;
};

struct ProbeWindow {
    std::int64_t windowStart = 0;  // included
    std::int64_t windowEnd = 0;    // excluded

    bool operator==(const ProbeWindow&) const = default;
};

// What a tap did to a label's row, judged from two frames.
struct StripChange {
    struct Changed {
        ScreenRect box;  // every changed pixel of the band
        bool operator==(const Changed&) const = default;
    };
    struct ScreenChanged {
        bool operator==(const ScreenChanged&) const = default;
    };
    struct NoChange {
        bool operator==(const NoChange&) const = default;
    };
    using Verdict = std::variant<Changed, ScreenChanged, NoChange>;

    Verdict verdict = NoChange{};
    std::int64_t changedPixels = 0;
    std::int64_t stripPixels = 0;
    std::int64_t windowChangedPixels = 0;
    std::int64_t windowPixels = 0;
    std::int64_t windowStart = 0;
    std::int64_t windowEnd = 0;

    bool changed() const { return std::holds_alternative<Changed>(verdict); }
    bool screenChanged() const { return std::holds_alternative<ScreenChanged>(verdict); }
    bool noChange() const { return std::holds_alternative<NoChange>(verdict); }
    bool operator==(const StripChange&) const = default;
};

// Finds the control (a switch, a checkbox) on a label's row from pixels alone, and judges whether
// a tap changed it. Pure functions; safe on any thread.
namespace RowControlProbes {

RowBand rowBand(std::int64_t imageHeight, const ScreenRect& label);
// Per column of the frame, how far the band's pixels stand from the band's background colour.
std::vector<double> columnProfile(std::int64_t width, std::span<const std::uint8_t> rgba, RowBand band);
// Candidate x positions where something other than background stands in the band.
std::vector<std::int64_t> inkProbes(const std::vector<double>& profile, std::int64_t bandHeight);
// At most four probe x positions on the control's side, best first. `rightSide`: the control
// stands right of the label.
std::vector<std::int64_t> probePoints(const std::vector<std::int64_t>& candidates, std::int64_t width, bool rightSide,
                                      std::int64_t bandHeight, const ScreenRect& label);
ProbeWindow probeWindow(std::int64_t probeX, std::int64_t bandHeight, std::int64_t width);

// The upper median: the element at count / 2 once sorted; 0 for none.
std::int64_t median(std::vector<std::int64_t> values);
void appendRunProbes(std::vector<std::int64_t>& probes, std::int64_t start, std::int64_t end, std::int64_t maxRun);
void appendIfSpaced(std::vector<std::int64_t>& points, std::int64_t x, std::int64_t width, std::int64_t spacing);

} // namespace RowControlProbes

// Compares the band of two frames, and a sample of the screen outside it.
StripChange pixelChangeFraction(const RgbaFrame& first, const RgbaFrame& second, RowBand band,
                                std::optional<std::int64_t> probeX);

} // namespace kelvora
