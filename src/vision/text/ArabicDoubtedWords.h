#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// Short Arabic words the engine reads surely as nothing or as junk ("جمعة" as "وو وو"), while
// its raw reading of the same ink, doubted below the cut for junk, spells the word right: the
// dictionary and the ink's dots vouch for it instead of the engine's confidence.
class ArabicDoubtedWords {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    using Readings = std::function<std::vector<std::vector<RecognizedWord>>()>;

    // Drops the words of two Arabic letters or more boxed under a third of the line's glyph
    // height (`glyphHeight`): a letter's dots read as letters ("جمعة" as "وو", the dots of its
    // last letter), not letters, which stand half the height at least.
    static void dropDotsReadAsLetters(std::vector<RecognizedWord>& words, double glyphHeight);

    // Whether a line's reading leaves its ink unread: nothing, or only Arabic words the
    // dictionary does not know (a figure or a Latin word is read elsewhere).
    static bool unread(const std::vector<RecognizedWord>& words, const Dictionary& isWord);

    // Of the engine's doubted readings of the region (`readings`, asked only for a line
    // `unread`), the surest whose words, stray marks at their ends shed, are Arabic words of
    // two letters or more the dictionary knows, with the dots over and under the line the
    // region's ink shows, covering most of its glyphs; a word read surely glyph by glyph is as
    // sure as its least glyph, whatever the engine rates it as a whole. None when no reading is
    // such, or where the ink holds Arabic-Indic figures.
    // `gray`: 8 bits per pixel.
    static std::optional<std::vector<RecognizedWord>> knownReading(const std::vector<RecognizedWord>& words,
                                                                   const TextRegion& region, Pix* gray,
                                                                   const Dictionary& isWord, const Readings& readings);
};

} // namespace kelvora
