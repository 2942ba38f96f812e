#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora::Apostrophes {

// An apostrophe is a small solid comma high between two letters ("it’s", "d’appareils",
// "Пам’ять"): resting on no baseline and standing over no glyph, the region finder sheds it,
// and the line model reads a word space in its place ("it s"). Two words of a label whose gap
// holds one such mark alone, at the top of the letters and no wider than a stroke or two, are
// one word with a curly apostrophe between them; letters of the Latin, Cyrillic and Greek
// alphabets only. `words`: one label, left to right; `gray`: the screenshot (8 bits per pixel).
// A straight apostrophe or an opening quote read between two Cyrillic letters ("п'ять", "п‘ять")
// becomes the curly one those languages write: the line model reads a thin sans or a serif ’ as
// any of them; one it left out between two letters of a Cyrillic word ("Звязатися") is restored
// where its mark is a stroke taller than wide, not a dot.
// With `latin` (a screen in a Latin-script language), the mark may overhang the letter before it
// (a kerned "S’a"), and it is restored between two letters of one word too ("lembarquement"),
// where it may stand over the arm or foot of an "l" inside its box ("Limbarco" for "L’imbarco"); a
// plain stem as tall as the letters alone just before the apostrophe opening a word is an elided
// "l" the line model read into the apostrophe ("’embarquement") or, with it, as a capital or a
// question mark ("Pembarquement"); a straight apostrophe or an opening quote read between two Latin letters
// whose ink leans or bends as a comma does is the curly apostrophe ("l'embarquement"), and so is a middle
// dot read between two such letters whose mark stands at their top ("L· autista").
void restore(std::vector<RecognizedWord>& words, Pix* gray, bool latin = false);

// The line model's word score falls for a word whose marks its dictionary does not hold, elided
// with an apostrophe ("d'écran", "Luca’s"), set between quote marks ("„Morgenlauf'") or a figure
// signed with a dash ("—2°C"), however sure it is of each glyph, and the word falls out as junk.
// A word of `all` (one line as read) dropped from `kept`, every glyph sure, that is letters, one
// apostrophe, letters, beside a word kept there, or letters between two quote marks (a low one
// may read as a comma), or a dash, figures and a unit or none, the one word dropped, is kept too.
void keepSureMarkedWords(const std::vector<RecognizedWord>& all, std::vector<RecognizedWord>& kept);

} // namespace kelvora::Apostrophes
