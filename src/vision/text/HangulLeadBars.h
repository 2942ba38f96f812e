#pragma once

#include <functional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model reads a "ㅌ" lead over a flat vowel as "ㄷ" ("토" as "도"): the two leads differ
// in the middle bar alone. Over a flat vowel the lead fills the top of the syllable, and a
// column through its right part crosses each of its bars and then the vowel's.
class HangulLeadBars {
public:
    // Each syllable of `label` led by "ㄷ" over a flat vowel, with no tail, whose ink in `gray`
    // (8 bits per pixel, the screenshot) crosses three bars over the vowel's in the columns of
    // the lead's right part becomes the syllable led by "ㅌ".
    static void restore(std::vector<RecognizedWord>& label, Pix* gray);

    // Each syllable of `label` led by `from` over a flat vowel (with no tail where `tailless`)
    // whose own ink, where the line's pieces tell it (a lone syllable's box holds nothing else),
    // `drawsOther` finds to draw another lead takes the lead `to`.
    static void swapLeadsOverFlatVowels(std::vector<RecognizedWord>& label, Pix* gray, int from, int to, bool tailless,
                                        const std::function<bool(const PixelRect&)>& drawsOther);
    // As above over any vowel, `drawsOther` told whether the vowel is a flat one.
    static void swapLeads(std::vector<RecognizedWord>& label, Pix* gray, int from, int to, bool tailless,
                          const std::function<bool(const PixelRect&, bool)>& drawsOther);
};

}  // namespace kelvora
