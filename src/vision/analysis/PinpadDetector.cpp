#include "vision/analysis/PinpadDetector.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "support/Text.h"

namespace kelvora::PinpadDetector {
namespace {

struct DigitRead {
    std::string digit;
    const ScreenTextCandidateInfo* block;
};

// The smallest rectangle holding both; an empty accumulator takes the other as it is.
void unite(std::optional<ScreenRect>& into, const ScreenRect& r) {
    if (!into) {
        into = r;
        return;
    }
    const double minX = std::min(into->x, r.x), minY = std::min(into->y, r.y);
    const double maxX = std::max(into->x + into->width, r.x + r.width);
    const double maxY = std::max(into->y + into->height, r.y + r.height);
    into = ScreenRect{minX, minY, maxX - minX, maxY - minY};
}

bool intersects(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::vector<std::string> sortedUnion(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

} // namespace

std::vector<PadCandidate> padCandidates(const std::vector<ScreenTextCandidateInfo>& blocks) {
    std::vector<DigitRead> reads;
    for (const auto& block : blocks)
        if (auto digit = normalizedDigit(text::trimWhitespaceAndNewlines(block.text))) reads.push_back({*digit, &block});
    if (reads.empty()) return {};
    std::stable_sort(reads.begin(), reads.end(),
                     [](const DigitRead& a, const DigitRead& b) { return a.block->centerY < b.block->centerY; });

    std::vector<double> heights;
    for (const auto& r : reads) heights.push_back(r.block->boundingBox.height);
    const double h = median(std::move(heights));
    std::vector<double> largeGaps;
    for (std::size_t i = 1; i < reads.size(); ++i) {
        const double gap = static_cast<double>(reads[i].block->centerY - reads[i - 1].block->centerY);
        if (gap > 0.5 * h) largeGaps.push_back(gap);
    }
    const double pitch = largeGaps.empty() ? std::max(h, 1.0) : median(std::move(largeGaps));
    const double threshold = 2.15 * pitch;

    std::vector<PadCandidate> candidates;
    std::size_t start = 0;
    const auto close = [&](std::size_t end) {
        PadCandidate candidate;
        for (std::size_t i = start; i < end; ++i) {
            const auto [it, inserted] = candidate.digitBlocks.try_emplace(reads[i].digit, *reads[i].block);
            if (!inserted && reads[i].block->confidence > it->second.confidence) it->second = *reads[i].block;
        }
        candidate.memberCount = static_cast<int>(end - start);
        candidate.yRange = {static_cast<double>(reads[start].block->centerY),
                            static_cast<double>(reads[end - 1].block->centerY)};
        candidates.push_back(std::move(candidate));
        start = end;
    };
    for (std::size_t i = 1; i < reads.size(); ++i) {
        const double gap = static_cast<double>(reads[i].block->centerY - reads[i - 1].block->centerY);
        if (gap > threshold) close(i);
    }
    close(reads.size());
    return candidates;
}

Outcome evaluate(const DigitBlocks& digitBlocks, const std::vector<ScreenTextCandidateInfo>& allBlocks) {
    auto [retained, verticalOutliers] = discardVerticalOutliers(digitBlocks);
    auto [observed, worstFits] = pruneWorstFits(centresOf(retained));
    for (const auto& digit : worstFits) retained.erase(digit);
    const std::vector<std::string> discarded = sortedUnion(verticalOutliers, worstFits);
    const int n = static_cast<int>(observed.size());

    std::optional<double> zeroY;
    if (const auto fit = fitGrid(observed, std::nullopt)) zeroY = estimateActionRowY(allBlocks, *fit);

    CentreMap full = observed;
    if (n <= 9) {
        auto reconstructed = reconstructMissingKeys(observed, zeroY);
        if (!reconstructed) {
            if (n >= 6) return Rejection(Rejection::NonCanonicalGeometry{n, missingDigits(observed), explainGeometry(observed)});
            return Rejection::tooFewDigits(n, missingDigits(observed));
        }
        full = std::move(*reconstructed);
    }

    std::optional<ScreenRect> rect;
    for (const auto& [digit, block] : retained) unite(rect, block.boundingBox);
    for (const auto& [digit, point] : full) unite(rect, {point.x, point.y, 0, 0});
    if (!rect || !std::isfinite(rect->x) || !std::isfinite(rect->y) || !std::isfinite(rect->width) ||
        !std::isfinite(rect->height) || !(rect->width > 0) || !(rect->height > 0))
        return Rejection(Rejection::DegenerateRect{});

    const double margin = 0.6 * rect->height;
    const ScreenRect grown{rect->x - margin, rect->y - margin, rect->width + 2 * margin, rect->height + 2 * margin};
    int near = 0;
    for (const auto& block : allBlocks)
        if (isActionBlock(block) && intersects(block.boundingBox, grown)) ++near;

    const auto fit = fitGrid(observed, zeroY);
    if (!fit) return Rejection(Rejection::InvalidGridGeometry{near});
    int actionBlockCount = 0;
    int cells = 0;
    if (near >= 2) {
        actionBlockCount = near;
    } else if ((cells = countActionCellBlocks(allBlocks, *fit)) >= 1) {
        actionBlockCount = near + cells;
    } else if (n >= 8) {
        actionBlockCount = near;
    } else {
        return Rejection(Rejection::InsufficientActionEvidence{near, cells, n});
    }
    return PinpadMatch{std::move(full), *rect, actionBlockCount, discarded};
}

Outcome detect(const std::vector<ScreenTextCandidateInfo>& blocks) {
    const std::vector<PadCandidate> candidates = padCandidates(blocks);
    std::set<std::string> seen;
    for (const auto& candidate : candidates)
        for (const auto& [digit, block] : candidate.digitBlocks) seen.insert(digit);

    std::vector<const PadCandidate*> eligible;
    for (const auto& candidate : candidates)
        if (candidate.digitBlocks.size() >= 6) eligible.push_back(&candidate);
    if (eligible.empty()) return Rejection::tooFewDigits(static_cast<int>(seen.size()), missingDigits(seen));

    std::vector<std::pair<const PadCandidate*, PinpadMatch>> matches;
    std::vector<std::pair<const PadCandidate*, Rejection>> rejections;
    for (const PadCandidate* candidate : eligible) {
        Outcome outcome = evaluate(candidate->digitBlocks, blocks);
        if (auto* match = std::get_if<PinpadMatch>(&outcome)) {
            matches.emplace_back(candidate, std::move(*match));
        } else {
            rejections.emplace_back(candidate, std::get<Rejection>(std::move(outcome)));
        }
    }
    if (matches.size() >= 2) {
        Rejection::AmbiguousPads ambiguous;
        for (const auto& [candidate, match] : matches) ambiguous.rects.push_back(match.pinpadRect);
        return Rejection(std::move(ambiguous));
    }
    if (matches.size() == 1) {
        auto& [candidate, match] = matches.front();
        std::vector<std::string> elsewhere;
        for (const auto& digit : seen)
            if (!candidate->digitBlocks.contains(digit)) elsewhere.push_back(digit);
        if (!elsewhere.empty()) match.discardedOutliers = sortedUnion(match.discardedOutliers, elsewhere);
        return std::move(match);
    }
    // The rejection of the candidate with the most different digits, the higher one on a tie.
    const auto* best = &rejections.front();
    for (const auto& entry : rejections) {
        const auto size = entry.first->digitBlocks.size(), bestSize = best->first->digitBlocks.size();
        if (size > bestSize ||
            (size == bestSize && entry.first->yRange.lowerBound < best->first->yRange.lowerBound))
            best = &entry;
    }
    return best->second;
}

} // namespace kelvora::PinpadDetector
