#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vision/text/ScreenRect.h"
#include "vision/text/ScreenTextMatch.h"
#include "vision/text/TextRecognizer.h"

namespace kelvora {

class ScreenImage;

// Finds a query among recognized blocks: smart case, look-alike folding, exact matching, then
// whole words inside merged blocks, then the recognizer's lower candidates; a case-insensitive
// retry when only case stood in the way; hits in reading order; the tap point of the matched
// part; the colours of the selected hit. Logs every decision in category "ScreenTextFinder".
// Stateless; callable from any thread.
class ScreenTextMatcher {
public:
    enum class ScanMode { exact, wholeWord, alternativeCandidates };

    // One hit: the reading, its block and the point to tap.
    struct MatchCandidate {
        std::string text;
        float confidence = 0;
        ScreenRect boundingBox;
        std::int64_t centerX = 0;
        std::int64_t centerY = 0;

        bool operator==(const MatchCandidate&) const = default;
    };

    // matchObservations, and when smart case alone rejected every reading, once more ignoring
    // case; that retry counts only when it finds exactly one hit.
    static ScreenTextFindResult matchWithRetry(const std::vector<TextObservation>& observations, const ScreenImage& image,
                                               std::string_view query, bool partialMatch, std::int64_t matchIndex,
                                               const std::optional<ScreenRect>& region);
    // One matcher run (no caseInsensitiveRecovery). A negative `matchIndex` selects no hit.
    static ScreenTextFindResult matchObservations(const std::vector<TextObservation>& observations,
                                                  bool forceCaseInsensitive, const ScreenImage& image,
                                                  std::string_view query, bool partialMatch,
                                                  const std::optional<ScreenRect>& region, std::int64_t matchIndex);
    // One scan in one mode, in recognition order. `foldedQuery` is the query as readings are
    // compared with it (lower-cased unless `caseSensitive`, then folded).
    static std::vector<MatchCandidate> scanObservations(const std::vector<TextObservation>& observations, ScanMode mode,
                                                        bool caseSensitive, bool partialMatch,
                                                        std::string_view foldedQuery, int W, int H,
                                                        const std::optional<ScreenRect>& region,
                                                        std::string_view query);

    // Whether `a` reads before `b`: centres within 20 px vertically share a line, read left to
    // right; otherwise the higher comes first. Not a strict weak ordering: sort with
    // insertionSort (support/InsertionSort.h), never std::sort.
    template <class Hit>
    static bool readingOrder(const Hit& a, const Hit& b) {
        const std::int64_t dy = a.centerY - b.centerY;
        if (std::llabs(dy) > 20) return a.centerY < b.centerY;
        return a.centerX < b.centerX;
    }
};

} // namespace kelvora
