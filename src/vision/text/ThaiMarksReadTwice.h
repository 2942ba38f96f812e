#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A Thai letter carries one vowel over or under it and one tone at most, so the same mark twice
// in a row is never written; the line model now and then reads a mark's ink twice over, the
// second time from a sliver of the same stroke ("นาที" as "นาทีี", "สตัท" as "สตััท").
class ThaiMarksReadTwice {
public:
    // Drops each mark over or under the line read right after the same mark in one word.
    static void drop(std::vector<RecognizedWord>& label);
};

} // namespace kelvora
