#pragma once

#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Each Chinese line model lacks some glyphs of the other forms' text or reads them as a
// look-alike the whole time ("裹" of "包裹" as "事" or "庄" at every size), while the model of the
// other forms reads the same ink surely, in its own forms ("寢" for "寝"). That model's reading,
// its glyphs put in this line's forms, is one more reading to weigh against the dictionary. The
// Japanese model reads some glyphs simplified text shares with it that both Chinese models miss
// ("寝" of "就寝" as "究" and "寞").
class HanVariantForms {
public:
    // The other models for a line read with `model`, in the order worth a reading: for
    // simplified lines the traditional one, then the Japanese one; for traditional lines the
    // simplified one; none for any other.
    static std::vector<std::string> otherModels(const std::string& model);

    // Whether a reading with `other` tells anything of the line's `glyph` where it reads another
    // glyph there. The Japanese model lacks the glyphs simplified text alone sets and reads a
    // look-alike of one wherever it stands ("外卖" as "外来"): it tells of the glyphs the
    // traditional forms share.
    static bool knowsGlyph(const std::string& other, const std::string& glyph);

    // Whether the other Chinese model `other` sets the line's `glyph` in its own forms (a glyph
    // of both forms), and so reads it, not a look-alike, where the ink shows it. Never the
    // Japanese model, which reads look-alikes of glyphs it sets too ("至" as "全").
    static bool setsGlyph(const std::string& other, const std::string& glyph);

    // Whether `other` reads a look-alike where the line's `glyph` stands, having no glyph of its
    // own for it: the other Chinese model one it does not set ("态", "態" in traditional forms),
    // the Japanese one one it does not know.
    static bool lacksGlyph(const std::string& other, const std::string& glyph);

    // The other models set the line's signs their own way ("”" for "°", "," for "，"), and their
    // readings then differ from the line's in more cells than a look-alike makes. Where `words`
    // (read with another model) and `line` hold as many symbols, each that both read as a sign
    // takes the line's.
    static void keepSignsOf(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& line);

    // `glyph` in the traditional forms or the simplified ones, where those set it one way; as it
    // is otherwise.
    static char32_t formOf(char32_t glyph, bool traditional);

    // `words` as read with one of otherModels(`model`), each Han glyph in the forms `model`
    // reads where the two differ by one glyph for one.
    static void intoFormsOf(std::vector<RecognizedWord>& words, const std::string& model);
};

} // namespace kelvora
