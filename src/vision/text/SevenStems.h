#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Greek and Cyrillic line models read a large seven now and then as a slash: its stem alone
// ("−4,/5 €" for "−4,75 €"), or the figure and its stem apart ("−4,7/5 €", "5/7 ₽"). A slash
// beside a figure is a leaning stroke on a mark of its own; a seven's stem hangs from a bar
// across the top of its mark. Where the ink in `gray` (8 bits per pixel, the screenshot) under
// such a slash is one mark with that bar and a narrow foot, the slash is the seven: read twice
// beside a "7" on the same mark it is dropped, else it is read as the seven. A slash before a
// range's dash and a figure ("/-8" for "7–8") is taken the same way; with `beforeDashesOnly`
// only those are, for a Latin line, where a slash between figures is most often one.
class SevenStems {
public:
    static void mend(std::vector<RecognizedWord>& label, Pix* gray, bool beforeDashesOnly = false);
};

} // namespace kelvora
