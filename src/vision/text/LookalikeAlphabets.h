#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Latin, Greek and Cyrillic share many letter shapes, and a line model reads a short word of one
// alphabet set in a line of another with the look-alikes of its own: a Latin code in a Cyrillic
// line as Cyrillic ("PS" as "РЅ"), a Latin unit after figures in a Greek line as Greek capitals
// ("420 MB" as "420 ΜΒ"), a Greek unit after figures as Latin ("350 γρ" as "350 yp"), or an
// ordinal's ending run into its figures ("1η" as "1n"). Each is
// given back in the alphabet its context tells, letter for look-alike letter.
class LookalikeAlphabets {
public:
    // `greek` for a Greek line, else Cyrillic.
    static void mend(std::vector<RecognizedWord>& label, bool greek);

    // Words a label's script put into look-alikes of its own (`harmonized`, from `read`) stay as
    // read where they spell a letter none of the screen's `languages` writes ("PS" as "РЅ"), or
    // on a Greek screen a Latin unit after figures ("420 MB" as "420 ΜΒ").
    // The Greek line model reads a short Greek word now and then wholly as the Latin letters its
    // glyphs resemble ("σε" as "oe", "με" as "pe", "Κυρ" as "Kup"). A word of Latin letters only
    // that the dictionary does not know, where putting each letter back as one of the Greek
    // letters it is mistaken for spells a known word, the likeliest letters first, is read as
    // that word. Latin codes and units ("HDR", "kWh", "ACS") spell no Greek word and stay. Where
    // the label's other words set its baseline, a glyph reaching below it takes a Greek letter
    // that does too ("Lou" for "μου"), and of two known words as likely the one whose letters'
    // feet match the glyphs' stands ("oc" for "σε", not "ος").
    using Dictionary = std::function<bool(const std::string&)>;
    // Whether `isWord` knows `word`, or a word opening with a capital in small letters: the
    // dictionary holds a word opening a sentence so ("Σεζόν" as "σεζόν").
    static bool knowsWord(const std::string& word, const Dictionary& isWord);

    static void restoreGreekWords(std::vector<RecognizedWord>& label, const Dictionary& isWord);

    // The same on a Cyrillic line, the model reading a short word of it as Latin letters ("Min"
    // for "Мій"): one of Latin letters, or Cyrillic ones and Latin, not all capitals, that the
    // dictionary does not know, is read as the one known word its letters spell put back as the
    // Cyrillic letters each is mistaken for, the likeliest letters first.
    static void restoreCyrillicWords(std::vector<RecognizedWord>& label, const Dictionary& isWord);

    // The line model parts a short code of mixed case it reads in look-alikes of its own ("Νοι ΤΕ"
    // for "VoLTE"), and the reading with its letters barred reads the whole code as one word. Where
    // such a word (its box among `taken`) stands in for one part, the other words whose middle
    // it covers were read in it too: they go.
    static void dropPartsReadInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& taken);

    // Whether `other` spells `latin` letter for look-alike letter in Cyrillic or Greek capitals
    // ("ОК" for "OK"), whatever the case of each.
    static bool spellsLookalikes(const std::string& latin, const std::string& other);

    static void keepLatinCodes(const std::vector<std::string>& read, std::vector<std::string>& harmonized,
                               const std::string& languages);
};

} // namespace kelvora
