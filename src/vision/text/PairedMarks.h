#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Brackets and quotes come in pairs, and each one's glyph is its twin's turned half round
// ("(" and ")", "‘" and "’", "「" and "」"). The line model leaves one of a pair out where it
// stands tight against a glyph ("배터리(86%)" read as "배터리86%)", "‘루카" as "루카"). A closing
// mark read with no opening one before it (or the other way round) whose twin's ink stands
// unread on its side, at its height and of its shape, gets that twin back.
class PairedMarks {
public:
    // `words`: one label, left to right; `gray`: the screenshot, 8 bits per pixel. With `emCells`
    // (a Chinese line, each glyph and mark in a cell of an em) a twin read as another sign that
    // is no letter takes its own form, and a corner bracket's twin stands at the other end of
    // the em ("「" high, "」" low); the twin is looked for up to an em out, and a sign or glyph
    // boxed a cell past its ink (the engine's boxes slip along such lines) still finds its own.
    static void restoreTwins(std::vector<RecognizedWord>& words, Pix* gray, bool emCells = false);

    // A quote mark's glyph is narrow and its side bearing wide, so the line model reads it as a
    // word of its own ("“ Morning run”"). A word of quote marks alone whose ink stands closer to
    // the word on one side than half the label's narrowest word space (and than half its gap on
    // the other side) joins that word. `gray`: the screenshot, 8 bits per pixel. With
    // `guillemets` (Greek and Cyrillic, which set them tight) "«" and "»" are such marks too.
    static void joinLoneQuotes(std::vector<RecognizedWord>& words, Pix* gray, bool guillemets = false);
};

}  // namespace kelvora
