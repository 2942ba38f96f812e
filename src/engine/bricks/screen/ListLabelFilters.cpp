/*
 * Finds which of the labels read from a screen belong to a newly appeared list, and measures the
 * area their centres cover. The labels pass through a chain of filters: those already explained by
 * a baseline reading go first, then those near the top and bottom edges, then stragglers that are
 * too wide or lie apart from the main group. Each split hands back the kept labels first and the
 * removed ones second, and keeps everything when the evidence is weak. When too few labels
 * survive, a fixed share of the screen is used instead. The functions share no state and leave
 * their inputs alone, except for the in-place sort into reading order.
 */
#include "engine/bricks/screen/ListLabelFilters.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unicode/uchar.h>

#include "support/IcuText.h"
#include "support/InsertionSort.h"
#include "support/Text.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora::ListLabelFilters {

namespace {

// Shorter labels are not compared with a word missing, as the few words left would turn up in
// unrelated texts. At five words, four still have to agree.
constexpr std::size_t shiftedEchoMinWords = 5;
constexpr double sameBoxOverlap = 0.9;
constexpr double wideFactor = 3.0;

bool isDash(UChar32 c) {
    switch (c) {
    case 0x2D: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
        return true;
    default:
        return false;
    }
}

std::vector<std::string> words(std::string_view normalized) {
    std::vector<std::string> out;
    for (const auto piece : text::split(normalized, ' ', true)) out.emplace_back(piece);
    return out;
}

// Shared area divided by total area, from 0 to 1. Two 100 × 20 boxes shifted sideways by 5 px
// share 1900 of 2100, about 0.905, and pass sameBoxOverlap; at 6 px it is 1880 of 2120, about
// 0.887, and they do not. Boxes without area give 0 rather than a division by zero.
double overlapOverUnion(const ScreenRect& a, const ScreenRect& b) {
    const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    const double inter = (w > 0 && h > 0) ? w * h : 0.0;
    const double unionArea = a.width * a.height + b.width * b.height - inter;
    return unionArea > 0 ? inter / unionArea : 0.0;
}

// Points at a label it does not own, so the list the label came from must outlive it.
struct Normalized {
    const ScreenTextCandidateInfo* label;
    std::string text;
};

// Whether the baseline label explains the appeared one (an echo of it).
bool explains(const Normalized& baseline, const Normalized& appeared) {
    // Equal text counts as an echo wherever it stands, so a label that merely moved is not taken
    // for a new one.
    if (baseline.text == appeared.text) return true;
    // A fragment of a baseline text has to touch its box as well, because a short text can occur
    // inside many unrelated labels.
    if (baseline.text.find(appeared.text) != std::string::npos &&
        baseline.label->boundingBox.intersects(appeared.label->boundingBox)) {
        return true;
    }
    const auto w = words(appeared.text);
    if (w.size() >= shiftedEchoMinWords) {
        // Catches a long label that was read with an extra word at its start, or in the next test
        // at its end: 'x b c d e' is explained by a baseline containing 'b c d e'.
        if (baseline.text.find(fmt::format("{}", fmt::join(w.begin() + 1, w.end(), " "))) != std::string::npos) return true;
        if (baseline.text.find(fmt::format("{}", fmt::join(w.begin(), w.end() - 1, " "))) != std::string::npos) return true;
    }
    // Covers the same spot read differently twice: the texts disagree, but the boxes nearly
    // coincide.
    return overlapOverUnion(baseline.label->boundingBox, appeared.label->boundingBox) >= sameBoxOverlap;
}

std::int64_t keyOf(const ScreenTextCandidateInfo& label, Axis axis) {
    return axis == Axis::centerX ? label.centerX : label.centerY;
}

} // namespace

// Brings texts to a form in which spacing, case and the kind of dash no longer matter: '  Mon –
// Fri ' becomes 'mon - fri'.
std::string normalizedLabelText(std::string_view input) {
    const icu::UnicodeString u = text::icu_text::toU(text::lowercased(input));
    icu::UnicodeString out;
    bool pendingBlank = false;
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        // Steps by one or two UTF-16 units, so a character outside the basic plane is not cut in
        // half.
        i += U16_LENGTH(c);
        if (u_isUWhiteSpace(c)) {
            // A blank is remembered, not written, until another character follows. Runs shrink to
            // one space, and leading and trailing blanks vanish.
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank) out.append(static_cast<UChar>(' '));
        pendingBlank = false;
        out.append(isDash(c) ? static_cast<UChar32>('-') : c);
    }
    return text::icu_text::fromU(out);
}

Labels labelsNewSinceBaseline(const Labels& appeared, const Labels& baseline) {
    // Without a baseline the labels come back unfiltered, blank ones included; with one, blank
    // labels are dropped below.
    if (baseline.empty()) return appeared;
    std::vector<Normalized> references;
    references.reserve(baseline.size());
    for (const auto& b : baseline) references.push_back({&b, normalizedLabelText(b.text)});
    Labels out;
    for (const auto& a : appeared) {
        const Normalized label{&a, normalizedLabelText(a.text)};
        if (label.text.empty()) continue;
        const bool echo =
            std::any_of(references.begin(), references.end(), [&](const auto& ref) { return explains(ref, label); });
        if (!echo) out.push_back(a);
    }
    return out;
}

// Keeps centres strictly between 5% and 95% of the height. For 2340 the limits are 117 and 2223,
// so 117 is dropped and 118 kept.
Labels dropEdgeBandLabels(const Labels& labels, std::int64_t height) {
    const std::int64_t top = height / 20;
    const std::int64_t bottom = (19 * height) / 20;
    Labels out;
    for (const auto& l : labels) {
        if (l.centerY > top && l.centerY < bottom) out.push_back(l);
    }
    return out;
}

// Sets apart labels more than three times as wide as the median. Widths 100, 110, 120 and 400 have
// 120 at the middle index, so the limit is 360 and the last one goes.
std::pair<Labels, Labels> splitWideLabels(const Labels& labels) {
    if (labels.size() < 3) return {labels, {}};
    std::vector<double> widths;
    widths.reserve(labels.size());
    for (const auto& l : labels) widths.push_back(l.boundingBox.width);
    std::sort(widths.begin(), widths.end());
    const double median = widths[widths.size() / 2];
    if (!std::isfinite(median) || !(median > 0)) return {labels, {}};
    Labels kept;
    Labels wide;
    for (const auto& l : labels) (l.boundingBox.width > wideFactor * median ? wide : kept).push_back(l);
    // The split stands if at least two labels are kept and they outnumber the wide ones; otherwise
    // the input is returned whole.
    if (kept.size() >= 2 && wide.size() < kept.size()) return {std::move(kept), std::move(wide)};
    return {labels, {}};
}

// Cuts the labels at the widest gap along one axis and keeps the larger side. Centres 100, 110,
// 120 and 500 have a gap of 380 and spans of 20 and 0, so 500 is split off.
std::pair<Labels, Labels> splitAtLargestGap(const Labels& labels, Axis axis) {
    if (labels.size() < 3) return {labels, {}};
    Labels sorted = labels;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [axis](const auto& a, const auto& b) { return keyOf(a, axis) < keyOf(b, axis); });
    // The index where the second part begins. It is at least 1 and below the size, so neither part
    // is empty and front and back are valid in span.
    std::size_t cut = 1;
    std::int64_t gap = keyOf(sorted[1], axis) - keyOf(sorted[0], axis);
    for (std::size_t i = 2; i < sorted.size(); ++i) {
        const auto d = keyOf(sorted[i], axis) - keyOf(sorted[i - 1], axis);
        if (d > gap) {
            gap = d;
            cut = i;
        }
    }
    Labels first(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(cut));
    Labels second(sorted.begin() + static_cast<std::ptrdiff_t>(cut), sorted.end());
    const auto span = [axis](const Labels& part) { return keyOf(part.back(), axis) - keyOf(part.front(), axis); };
    // The gap must exceed three times the wider part. Evenly spaced rows at 100, 200, 300 and 400
    // have a gap of 100 against a span of 200 and stay together.
    if (3 * std::max(span(first), span(second)) >= gap) return {labels, {}};
    // With equal halves there is no minority to call stragglers.
    if (first.size() == second.size()) return {labels, {}};
    if (first.size() > second.size()) return {std::move(first), std::move(second)};
    return {std::move(second), std::move(first)};
}

// Each split works on what the one before it kept, so a wide label no longer influences the gaps
// when the centres are compared.
std::pair<Labels, Labels> splitStragglers(const Labels& labels) {
    auto [afterWide, wide] = splitWideLabels(labels);
    auto [afterX, alongX] = splitAtLargestGap(afterWide, Axis::centerX);
    auto [kept, alongY] = splitAtLargestGap(afterX, Axis::centerY);
    Labels stragglers = std::move(wide);
    stragglers.insert(stragglers.end(), alongX.begin(), alongX.end());
    stragglers.insert(stragglers.end(), alongY.begin(), alongY.end());
    return {std::move(kept), std::move(stragglers)};
}

// Falls back in steps: new labels first, then all that appeared if fewer than two were new, then a
// fixed region. Two is the least that can span an area.
ListRegion measureListRegion(const Labels& appeared, const Labels& baseline, std::int64_t width,
                             std::int64_t height) {
    auto list = dropEdgeBandLabels(labelsNewSinceBaseline(appeared, baseline), height);
    if (list.size() < 2) list = dropEdgeBandLabels(appeared, height);
    if (list.size() < 2) list.clear();
    const auto kept = splitStragglers(list).first;
    // The fallback for a 1080 × 2340 screen is x from 108 to 972 and y from 195 to 2145.
    if (kept.size() < 2) return {width / 10, (9 * width) / 10, height / 12, (11 * height) / 12};
    // The bounds are those of label centres, not of box edges, so the labels themselves reach
    // beyond the region.
    ListRegion region{kept.front().centerX, kept.front().centerX, kept.front().centerY, kept.front().centerY};
    for (const auto& l : kept) {
        region.xMin = std::min(region.xMin, l.centerX);
        region.xMax = std::max(region.xMax, l.centerX);
        region.yMin = std::min(region.yMin, l.centerY);
        region.yMax = std::max(region.yMax, l.centerY);
    }
    return region;
}

// Lists the labels column by column, by x and then y, which is not the reading order used for
// picking rows.
std::string describeLabels(const Labels& labels) {
    Labels sorted = labels;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.centerX != b.centerX ? a.centerX < b.centerX : a.centerY < b.centerY;
    });
    std::string out;
    for (const auto& l : sorted) {
        if (!out.empty()) out += ' ';
        out += "'" + l.text + "'(" + std::to_string(l.centerX) + "," + std::to_string(l.centerY) + ")";
    }
    return out;
}

bool readsBefore(const ScreenTextCandidateInfo& a, const ScreenTextCandidateInfo& b) {
    return ScreenTextFinder::readingOrder(a, b);
}

// Sorts the caller's list in place; the match index in searchFilterResults counts rows in this
// order.
void sortInReadingOrder(Labels& labels) { insertionSort(labels, readsBefore); }

} // namespace kelvora::ListLabelFilters
