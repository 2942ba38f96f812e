#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A lone Han or kana glyph on a screen ("土", "日", "否") that the line model takes for a sign of
// its likeness ("+", "=") or reads as nothing is lost: a lone mark's reading keeps a digit or a
// capital alone, the rest being icons. Read again with the Latin letters, the digits and the
// ASCII signs barred, such a mark that then reads surely as one glyph of these scripts is one.
class LoneHanGlyphs {
public:
    // What the mark is read again with barred.
    static const char* barredCharacters();

    // Whether `c` is a Han, hiragana or katakana glyph (no sign, no prolonged-sound mark).
    static bool isHanOrKanaGlyph(char32_t c);

    // The full-size kana of a small one ("ョ" for "ヨ"), else `c`: out of its word a glyph's size
    // tells the two apart no more.
    static char32_t fullSizeKana(char32_t c);

    // Whether the words are one small kana alone ("ョ"): such a kana only ever follows another,
    // so alone it is a glyph of its likeness misread ("日"). With `barredCharacters`, the small
    // kana are what such a mark is read again barred of.
    static bool isSmallKana(const std::vector<RecognizedWord>& words);
    static const char* smallKana();

    // Whether the words are one Latin letter alone: the line model takes some lone glyphs of
    // these scripts for a capital of their likeness ("日" as "A" or "H").
    static bool isLatinLetter(const std::vector<RecognizedWord>& words);
    // Whether the words are one Han or kana glyph read surely ("金"): a label of its own beside
    // figures, never a key of a keypad, whose keys are figures and signs.
    static bool isSureGlyph(const std::vector<RecognizedWord>& words);

    // `read`: the lone mark over `box` read again with those barred. Its glyph as a word over
    // `box` where that is one Han or kana glyph read surely, else nothing.
    static std::optional<RecognizedWord> glyphOf(const std::vector<RecognizedWord>& read, const PixelRect& box);

    // A lone glyph read surely as one glyph of its likeness ("木" as "本", "金" as "人"): the
    // model reads each size of a glyph alone differently. `first`, one Han or kana glyph over
    // `box`, stands when `readAt` (single-character mode at a factor of the size it was read at)
    // reads it again at another size; another glyph that two other sizes read alike, one of them
    // surely, is the glyph. Nothing when the first reading stands.
    using SizeReader = std::function<std::vector<RecognizedWord>(double factor)>;
    static std::optional<RecognizedWord> agreedAtOtherSizes(const RecognizedWord& first, const PixelRect& box,
                                                            const SizeReader& readAt);

    // A lone glyph of display size the model still reads as nothing at its own size ("否", its
    // two parts stacked) it reads at the size of small text. The factor to scale a crop whose
    // glyph is `glyphHeight` px tall by for that read; none where the glyph is small already.
    static std::optional<double> smallTextFactor(double glyphHeight);
};

} // namespace kelvora
