#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The line model reads some Han glyphs whole as a look-alike of theirs ("模" as "橫", "啟" as
// "局"), at one size and not at another. A look-alike seldom makes a word with the glyphs beside
// it: the dictionary of Chinese and Japanese words (the one ICU breaks such text with) leaves it
// standing alone, where the glyph it stands for joins its neighbour into a word ("省電|模式",
// "省電|橫|式"). The line read at other sizes offers other glyphs for the same cells.
class HanDictionaryGlyphs {
public:
    // Whether the reading holds a Han glyph the dictionary leaves alone beside another glyph it
    // leaves alone, read less surely than `doubtedBelow`: only then are other readings worth their
    // time.
    static bool holdsLoneGlyph(const std::vector<RecognizedWord>& words, float doubtedBelow = 2.0f);

    // A lone glyph read at least this surely is the line's own most often ("未读|邮件").
    static constexpr float kAllButSure = 0.985f;
    // Barely above it: still worth another model's reading, short of the other sizes.
    static constexpr float kBarelySure = 0.99f;

    // Whether the reading holds a lone glyph worth reading the line at other sizes for: one the
    // engine doubts, or any on a line of two glyphs, short to read again, where a look-alike may
    // be read as surely ("关闭" as "天闭").
    static bool worthOtherSizes(const std::vector<RecognizedWord>& words);

    // Whether the line's `readings` at the sizes tried leave one more size between them worth
    // reading for a lone glyph of `words`: not where four read every glyph as `words` does, the
    // line model then reading it alike across the sizes around that one.
    static bool worthOneMoreSize(const std::vector<RecognizedWord>& words, const std::vector<std::vector<RecognizedWord>>& readings);

    // Whether the reading is worth reading with another model: where the other sizes left a lone
    // glyph read less than all but surely unmended (`sizesUnmended`); else where the reading, as
    // any mend of theirs left it, is not worth them and a lone glyph is read barely above that on
    // a line holding a glyph of the traditional forms alone. A look-alike the line model takes for
    // its own reads as surely at every size ("體感" as "體威"), where the other Chinese forms' model,
    // trained on other glyphs beside it, reads it apart.
    static bool worthOtherModels(const std::vector<RecognizedWord>& words, bool sizesUnmended);

    // `others`: the line read at every size tried, this reading among them. In place of a Han
    // glyph the dictionary leaves alone, takes the glyph the readings of as many symbols give for
    // its cell where it is read as surely and joins its neighbour into a word, more of the line's
    // glyphs then standing in words. Whether it changed a glyph. A glyph read at least
    // `sureFrom` counts as sure even where the one it replaces was read more surely (another
    // model's confidences are not this one's). With `cellsInOrder` (each reading reads a symbol
    // for each glyph cell of the ink) the glyphs of two readings meet by their order alone: the
    // engine's boxes of the glyphs inside one word may stray by most of a glyph. With
    // `surerAlone` a glyph that makes no word either takes the place of one read plainly less
    // surely, where it is read at least `sureFrom` (the dictionary lacks some words, "體感").
    // A glyph of the line in a word that `othersLack` (the model of `others` has no glyph of its
    // own for it and reads a look-alike, "态" of "包裹动态" as "人") counts as read alike there;
    // with `othersLack` (a reading by the model of the other Chinese forms) and `surerAlone` a
    // glyph makes a word too where it does in those forms (the dictionary knows "体感", not "體感").
    // With `othersLack` a reading of other signs ("°，" as "”,") still offers its Han glyphs
    // where it reads as many, each in the cell of the line's.
    static bool mend(std::vector<RecognizedWord>& words, const std::vector<std::vector<RecognizedWord>>& others,
                     float sureFrom = 1.0f, bool cellsInOrder = false, bool surerAlone = false,
                     const std::function<bool(const std::string&)>& othersLack = nullptr);

    // Whether mend may change a glyph of `words` where only a glyph that `replaceable` holds for
    // may be replaced: the first glyph it changes is one the dictionary leaves alone beside another
    // in `words` as they are.
    static bool mayReplaceLoneGlyph(const std::vector<RecognizedWord>& words,
                                    const std::function<bool(const std::string&)>& replaceable);

    // How many of the line's glyphs stand in the dictionary's words of two glyphs or more.
    static std::size_t glyphsInWords(const std::vector<RecognizedWord>& words);

    // Whether the reading holds two glyphs or more and every one stands in such a word.
    static bool allInWords(const std::vector<RecognizedWord>& words);
};

} // namespace kelvora
