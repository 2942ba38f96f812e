#include "vision/text/ScreenTextMatcher.h"

#include <fmt/format.h>

#include "support/AppLogger.h"
#include "support/GraphemeText.h"
#include "support/InsertionSort.h"
#include "support/Text.h"
#include "vision/text/MatchTextFolding.h"
#include "vision/text/PixelColorSampler.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

const AppLogger& screenTextMatcherLog() {
    static const AppLogger log("ScreenTextFinder");
    return log;
}

using ScanMode = ScreenTextMatcher::ScanMode;

const char* logName(ScanMode mode) {
    switch (mode) {
    case ScanMode::exact: return "exact";
    case ScanMode::wholeWord: return "merged-block whole-word";
    case ScanMode::alternativeCandidates: return "alt-candidate (topCandidates)";
    }
    return "exact";
}

std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }
std::string integer(double v) { return std::to_string(static_cast<std::int64_t>(v)); }

bool letterOrNumber(const std::string& c) { return text::isLetter(c) || text::isNumber(c); }

// The first occurrence of `query` in `reading` with a word boundary (or an end) on both sides.
std::optional<CharacterRange> wholeWord(std::string_view reading, std::string_view query) {
    if (query.empty()) return std::nullopt;
    const auto characters = text::graphemes(reading);
    for (std::size_t from = 0;;) {
        const auto hit = text::findCanonical(reading, query, from);
        if (!hit) return std::nullopt;
        const bool left = hit->location == 0 || !letterOrNumber(characters[hit->location - 1]);
        const bool right = hit->end() == characters.size() || !letterOrNumber(characters[hit->end()]);
        if (left && right) return hit;
        from = hit->location + 1;
    }
}

std::optional<CharacterRange> hitRange(ScanMode mode, bool partialMatch, std::string_view nt, std::string_view nq) {
    if (mode == ScanMode::wholeWord) return wholeWord(nt, nq);
    if (partialMatch) return text::findCanonical(nt, nq);
    if (text::canonicallyEquals(nt, nq)) return CharacterRange{0, text::graphemes(nt).size()};
    return std::nullopt;
}

// Where to tap a hit and how that was found (the log's method text).
struct TapPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::string method;
};

TapPoint tapPoint(const RecognizedText& candidate, CharacterRange hit, std::string_view nt, std::string_view query,
                  bool caseSensitive, const ScreenRect& block, int W, int H) {
    const std::string& reading = candidate.string();
    auto range = MatchTextFolding::mapRangeToReading(hit, nt, reading);
    if (!range) range = caseSensitive ? text::findCanonical(reading, query) : text::findIgnoringCase(reading, query);
    if (range) {
        if (const auto box = candidate.boundingBox(*range)) {
            const ScreenRect r = ScreenRect::fromNormalized(*box, W, H);
            const std::int64_t cx = r.centerX(), cy = r.centerY();
            return {cx, cy,
                    "substring " + inQuotes(query) + " rect=(x:" + integer(r.x) + ",y:" + integer(r.y) +
                        ",w:" + integer(r.width) + ",h:" + integer(r.height) + ") center=(" + std::to_string(cx) +
                        "," + std::to_string(cy) + ")"};
        }
    }
    return {block.centerX(), block.centerY(), "block-center (fallback)"};
}

const char* caseModeText(bool forceCaseInsensitive, bool caseSensitive) {
    if (forceCaseInsensitive) return "case-insensitive (F-24 recall tier: the case-sensitive pass found nothing)";
    if (caseSensitive) return "case-sensitive (smart-case)";
    return "case-insensitive (smart-case off: all-lower or short query)";
}

} // namespace

std::vector<ScreenTextMatcher::MatchCandidate> ScreenTextMatcher::scanObservations(
    const std::vector<TextObservation>& observations, ScanMode mode, bool caseSensitive, bool partialMatch,
    std::string_view foldedQuery, int W, int H, const std::optional<ScreenRect>& region, std::string_view query) {
    std::vector<MatchCandidate> hits;
    const std::size_t asked = mode == ScanMode::alternativeCandidates ? 3 : 1;
    for (const auto& observation : observations) {
        const auto candidates = observation.topCandidates(asked);
        for (std::size_t rank = 0; rank < candidates.size(); ++rank) {
            const RecognizedText& candidate = candidates[rank];
            const std::string& reading = candidate.string();
            const std::string nt =
                MatchTextFolding::normalizedForMatching(caseSensitive ? reading : text::lowercased(reading));
            const auto hit = hitRange(mode, partialMatch, nt, foldedQuery);
            if (!hit) continue;
            if (mode == ScanMode::alternativeCandidates && rank > 0)
                screenTextMatcherLog().info("alt-candidate rank " + std::to_string(rank) + " (conf " +
                              fmt::format("{}", candidate.confidence()) + ") " + inQuotes(reading) +
                              " matched where top-1 " + inQuotes(candidates.front().string()) + " did not");
            const ScreenRect block = ScreenRect::fromNormalized(observation.boundingBox, W, H);
            if (region && !block.intersects(*region)) break;
            const TapPoint tap = tapPoint(candidate, *hit, nt, query, caseSensitive, block, W, H);
            screenTextMatcherLog().info(std::string("matched [") + logName(mode) + "] " + inQuotes(reading) + " — " + tap.method +
                          "; block-center=(" + std::to_string(block.centerX()) + "," +
                          std::to_string(block.centerY()) + ")");
            hits.push_back({reading, candidate.confidence(), block, tap.x, tap.y});
            break;
        }
    }
    return hits;
}

ScreenTextFindResult ScreenTextMatcher::matchObservations(const std::vector<TextObservation>& observations,
                                                          bool forceCaseInsensitive, const ScreenImage& image,
                                                          std::string_view query, bool partialMatch,
                                                          const std::optional<ScreenRect>& region,
                                                          std::int64_t matchIndex) {
    const bool caseSensitive = !forceCaseInsensitive && MatchTextFolding::isSmartCaseSensitive(query);
    const std::string nq = MatchTextFolding::normalizedForMatching(caseSensitive ? std::string(query) : text::lowercased(query));
    screenTextMatcherLog().info(std::string("matcher mode: ") + caseModeText(forceCaseInsensitive, caseSensitive) +
                  "; query=" + inQuotes(query) + " partialMatch=" + (partialMatch ? "true" : "false"));

    ScreenTextFindResult result;
    for (const auto& observation : observations)
        if (!observation.candidates.empty()) result.allTexts.push_back(observation.candidates.front().string());

    const int W = image.width(), H = image.height();
    auto scan = [&](ScanMode mode, bool partial) {
        return scanObservations(observations, mode, caseSensitive, partial, nq, W, H, region, query);
    };
    const bool longQuery = text::graphemes(nq).size() >= 3;
    auto hits = scan(ScanMode::exact, partialMatch);
    if (hits.empty() && !partialMatch && longQuery) {
        hits = scan(ScanMode::wholeWord, false);
        if (!hits.empty())
            screenTextMatcherLog().info("exact match found 0 — merged-block whole-word fallback produced " + std::to_string(hits.size()) +
                          " candidate(s) for " + inQuotes(query));
    }
    if (hits.empty() && longQuery) {
        hits = scan(ScanMode::alternativeCandidates, partialMatch);
        if (!hits.empty())
            screenTextMatcherLog().info("primary match found 0 — alt-candidate fallback (topCandidates(3)) produced " +
                          std::to_string(hits.size()) + " candidate(s) for " + inQuotes(query));
    }

    insertionSort(hits, readingOrder<MatchCandidate>);
    for (const auto& h : hits) result.allCandidates.push_back({h.text, h.confidence, h.centerX, h.centerY, h.boundingBox});
    result.matchCount = static_cast<std::int64_t>(hits.size());
    if (matchIndex >= 0 && matchIndex < result.matchCount) {
        const auto& hit = hits[static_cast<std::size_t>(matchIndex)];
        result.match = ScreenTextMatch{hit.text,
                                       hit.confidence,
                                       hit.centerX,
                                       hit.centerY,
                                       hit.boundingBox,
                                       PixelColorSampler::textColor(image, hit.boundingBox),
                                       PixelColorSampler::backgroundColor(image, hit.boundingBox)};
    }
    return result;
}

ScreenTextFindResult ScreenTextMatcher::matchWithRetry(const std::vector<TextObservation>& observations,
                                                       const ScreenImage& image, std::string_view query,
                                                       bool partialMatch, std::int64_t matchIndex,
                                                       const std::optional<ScreenRect>& region) {
    auto r = matchObservations(observations, false, image, query, partialMatch, region, matchIndex);
    if (r.matchCount > 0 || r.match || !MatchTextFolding::isSmartCaseSensitive(query)) return r;
    auto c = matchObservations(observations, true, image, query, partialMatch, region, matchIndex);
    if (c.matchCount == 1 && c.match) {
        screenTextMatcherLog().info("case-insensitive retry matched " + inQuotes(query) + " against reading " + inQuotes(c.match->text) +
                      " — smart-case had rejected it on case alone");
        c.caseInsensitiveRecovery = c.match->text;
        return c;
    }
    if (c.matchCount >= 2)
        screenTextMatcherLog().info("case-insensitive retry for " + inQuotes(query) + " found " + std::to_string(c.matchCount) +
                      " candidates — ambiguous, discarded");
    return r;
}

} // namespace kelvora
