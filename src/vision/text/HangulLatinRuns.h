#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// The Korean line model spells no Latin capital but "G" and "Q": a code or a unit set among
// Hangul and figures comes back as the digits, jamo or brackets nearest its letters' shapes
// ("128GB" as "12808", "420MB를" as "420178를", "C7" as "07"). The engine picks one model per
// line, and the Korean one wins a Hangul line, so only the Latin model reading that run's ink
// alone tells its letters.
class HangulLatinRuns {
public:
    // Each run of a word's symbols that holds a digit and no Hangul syllable (the whole word, or
    // the part before or after its syllables) is read again by `readLatin` (the Latin model on
    // the line's marks in `region` under the run); that reading replaces the run where it keeps
    // the run's figures at its ends and spells Latin letters in place of the digits or signs
    // between them that the Latin model does not read there. A syllable whose box also holds the
    // mark of a capital set tight before it ("F열" read as "열") gets that capital back where the
    // Latin model reads the mark alone surely as one. Where the syllable after a run holds ink
    // wider than one cell, the run takes the ink before that cell, cut at its column of least
    // ink in `gray` (8 bits per pixel) where the run's last letter touches the syllable; read
    // there, the run may end in capitals the Korean model left out ("420M를"). A lone
    // syllable set tight after a run's letter, on ink topped as a small letter's, belongs to the
    // run ("142bp개"); so does one the run now ends before with a letter ("142b이0").
    static void mend(std::vector<RecognizedWord>& words, const TextRegion& region,
                     const std::function<std::vector<RecognizedWord>(const TextRegion&)>& readLatin, Pix* gray = nullptr);

    // `label` (the line after the punctuation's mends) with each Latin letter of `read` (the line
    // before them) that became a bracket set back, where it stands in a code beside another
    // capital or figure and nothing in the line pairs with the bracket ("CJ" as "C」").
    static void keepCodeLetters(const std::vector<RecognizedWord>& read, std::vector<RecognizedWord>& label);

    // The models read a letter whose two cases look alike twice over a wide letter after it
    // ("kWh" as "kKWh"): the second time in the other case, narrow, its box mostly over its
    // neighbours' (inside the wide letter's, or astride both). A syllable's round lead is also
    // read once more as a letter ("약" as "o약"), or the syllable twice ("약약"), boxed inside the
    // syllable's box, or over the meeting of two syllables ("현관t문"). The line's last letter
    // or figure may be read once more, a taller box over its columns ("22A" as "22A 4"). Such
    // letters are dropped from `words`.
    static void dropLettersReadTwice(std::vector<RecognizedWord>& words);

    // Neither model tells a code's "B" from an "8" ("B2 구역" as "82 구역"), but the capital's
    // back is one straight stem down its whole height, where the figure's two bowls bulge. In a
    // line of Hangul, an "8" that opens a word of a code, a figure after it, becomes "B" where
    // its ink in `gray` (8 bits per pixel) stands on such a stem. (A "0" beside a "D" is left: a
    // sans "0"'s sides run too straight to tell.) So too a "C" read as the "0" or "6" whose ring
    // it draws ("C7" as "67"): a "0" or "6" opening such a word becomes "C" where its ink leaves
    // the right side open, which both figures close. A code's closing "C" read as a colon, or as
    // a figure and a colon ("14C" as "14:" or "140:"), becomes "C" where the last cell's ink draws it.
    static void restoreCodeCapitals(std::vector<RecognizedWord>& words, Pix* gray);

    // `read`, a run's reading by the Latin model, where it holds a figure, every word of it spells
    // a letter or a figure and each of its symbols is sure; empty otherwise. Its words' own
    // certainty may be low for a run no word of the dictionary spells ("3.2kWh").
    static std::vector<RecognizedWord> surelySpelled(std::vector<RecognizedWord> read);

    // The reading that stands for `korean` (the run as the Korean model read it) given `latin`
    // (the Latin model's reading of the same ink); empty where the run stays as read.
    static std::string preferred(const std::string& korean, const std::string& latin);

    // `preferred`, kept only where the Korean model read the letters the Latin model spells in
    // more symbols than those letters, or read a syllable among them ("3.2kWh" as "3.2100011",
    // "3.2k가h"): a figure read for one letter ("146" for "14C") is a shape either model may take.
    static std::string preferredOverPieces(const std::string& korean, const std::string& latin);

    // The reading that stands for `korean`, a number whose figures set tight the Korean model
    // read as one ("1172" as "172", one symbol over two marks), given `latin` over the run's
    // `marks` marks of ink: the Latin reading where it spells a figure on each mark, keeps the
    // Korean one's in their order and adds none at an end; empty where the run stays.
    static std::string figuresForMarks(const std::string& korean, const std::string& latin, std::size_t marks);

    // The reading that stands for `korean` given `latin` where no figure is read alike: a code
    // whose capitals the Korean model read as a bracket or a jamo and figures ("CJ" as "0]"),
    // spelled symbol for symbol in capitals and figures; empty where the run stays.
    static std::string capitalsForStandIns(const std::string& korean, const std::string& latin);

    // The reading that stands for `korean`, a code's capitals the Korean model read as figures
    // alone ("HDR" as "1110"), given `latin`, a sure reading of the same ink: capitals none of
    // which a figure passes for, one or two figures read for each; empty where the run stays.
    static std::string capitalsForFigures(const std::string& korean, const std::string& latin);

    // The reading that stands for `korean`, a code's run whose last capitals the Korean model left
    // out under the syllable set tight after it ("420MB를" as "420M를"), given `latin`, the run
    // read on its ink up to that syllable's cell: the run as read with one or two capitals more,
    // none a figure or a stroke's end passes for; empty where the run stays.
    static std::string capitalsAfterRun(const std::string& korean, const std::string& latin);

    // The reading that stands for `korean`, a code's capitals alone whose last the Korean model
    // read on the first stroke of the syllable set tight after them ("HDR로" as "HDRE로"), given
    // `latin`, the run read on its ink up to that syllable's cell: the capitals read alike
    // without the last; empty where the run stays.
    static std::string capitalLeftOnSyllable(const std::string& korean, const std::string& latin);

    // The reading that stands for `korean`, opening brackets before a word's syllables that
    // nothing closes, given `latin`: a capital for each bracket; empty where they stay.
    static std::string capitalsForSigns(const std::string& korean, const std::string& latin);
};

}  // namespace kelvora
