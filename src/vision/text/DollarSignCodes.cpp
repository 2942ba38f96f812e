#include "vision/text/DollarSignCodes.h"

#include <algorithm>
#include <string>

#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {
namespace dollarSignCodes {

bool isCapitalOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A dollar sign, then capitals and digits only.
bool opensWithDollarSign(const std::string& s) {
    return s.size() >= 2 && s.size() <= 4 && s[0] == '$' && std::all_of(s.begin() + 1, s.end(), isCapitalOrDigit);
}

// A code of Latin capitals, and digits after its first letter.
bool isCode(const std::string& s) {
    return !s.empty() && s[0] >= 'A' && s[0] <= 'Z' && std::all_of(s.begin(), s.end(), isCapitalOrDigit);
}

// Whether the word's first glyph, read as a dollar sign, shows no bar past the rest of the
// word's ink in `gray` (8 bits per pixel, the screenshot).
bool showsNoBar(Pix* gray, const RecognizedWord& w) {
    if (w.symbols.size() < 2 || w.box.height <= 0) return false;
    const PixelRect& sign = w.symbols[0].box;
    const int pad = std::max(2, w.box.height / 2);
    const InkWindow window(gray, {w.box.x - 2, w.box.y - pad, w.box.width + 4, w.box.height + 2 * pad});
    if (window.empty()) return false;
    const PixelRect signInk = window.inkBox(sign.x, sign.right());
    const PixelRect rest = window.inkBox(w.symbols[1].box.x, w.box.right());
    if (signInk.empty() || rest.empty()) return false;
    // A glyph's overshoot past its neighbours' line is a pixel or two at most.
    const int slack = std::max(1, rest.height / 12);
    return signInk.y >= rest.y - slack && signInk.bottom() <= rest.bottom() + slack;
}

} // namespace dollarSignCodes
} // namespace

void DollarSignCodes::readInto(std::vector<RecognizedWord>& words, Pix* gray, const ReadAlone& readWithLatinModel) {
    using namespace dollarSignCodes;
    for (auto& w : words) {
        if (!opensWithDollarSign(w.text) || w.symbols.size() != w.text.size() || !showsNoBar(gray, w)) continue;
        auto read = readWithLatinModel(w);
        if (read.size() != 1 || read[0].text.size() != w.text.size() || !isCode(read[0].text)) continue;
        read[0].line = w.line;
        w = std::move(read[0]);
    }
}

} // namespace kelvora
