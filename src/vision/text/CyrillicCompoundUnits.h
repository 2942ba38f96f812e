#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A compound unit after figures ("3,2 кВт·год", "7,4 кВт·ч") is a word the Cyrillic line models
// doubt: its joint is a mark they have no glyph for, read as an apostrophe or a hyphen
// ("кВт'год"), left out ("кВтгод") or taken for a word space ("кВт год"), and the word falls
// out as junk though its letters are right; in a serif face its г reads as т ("кВт·тод"). Each
// unit is known by its letters and where its joint stands.
class CyrillicCompoundUnits {
public:
    // The unit `read` spells: its letters, its joint read as any one mark or as none, at most
    // one letter but the first misread where `oneMisread`, and there any Latin letter too.
    static std::optional<std::string> unitOf(const std::string& read, bool oneMisread);

    // Words of `all` (the engine's reading) dropped from `kept` right after a figure kept there,
    // one word or two, which spell a unit letter for letter, are kept too.
    static void keepAfterFigures(const std::vector<RecognizedWord>& all, std::vector<RecognizedWord>& kept);

    // A word after figures of a label, or two, that spell a unit, one letter misread at most,
    // are the unit: one word, its joint a middle dot.
    static void mend(std::vector<RecognizedWord>& label);
};

} // namespace kelvora
