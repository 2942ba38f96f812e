#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A short serif Hebrew word in white on a filled button ("כיבוי") may come out of the line model
// as nothing at all or as doubted figures and quotes ("“273"), while the same ink read with
// Hebrew letters only spells the word, but for a vav whose stem it reads as a final nun and a
// yod it may read as a lamed. That reading stands where the dictionary knows it once its final
// forms and lamed are mended by the ink, which gives the vav and the yod back.
class HebrewUnreadLines {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    // Reads the line with Hebrew letters only.
    using Reader = std::function<std::vector<RecognizedWord>()>;
    // Whether the line's reading is worth reading so: nothing, or doubted words without a
    // Hebrew letter.
    static bool worthReading(const std::vector<RecognizedWord>& words);
    // The one word of three Hebrew letters or more `readHebrewOnly` gives, not much doubted (or
    // its letters each sure, where the ink mends one), that the dictionary knows once its final
    // forms and lamed are mended on `gray` (8 bits per pixel). None otherwise.
    static std::optional<RecognizedWord> read(const std::vector<RecognizedWord>& words, Pix* gray,
                                              const Reader& readHebrewOnly, const Dictionary& isWord);

    // Whether `read`, a reading with Hebrew letters only, is one word of `letters` Hebrew letters
    // or more, not much doubted, or doubted more but each of its letters sure.
    static bool spellsLetters(const std::vector<RecognizedWord>& read, std::size_t letters);
};

} // namespace kelvora
