#include "vision/text/ThaiScriptJoints.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "support/Text.h"
#include "vision/text/LabelSplitter.h"
#include "vision/text/ThaiGlyphShapes.h"

namespace kelvora {
namespace {

enum class JointSide { none, thai, other };

// The script a symbol stands for on the line: Thai, a digit or Latin letter, or neither.
JointSide jointSideOf(const std::string& s) {
    JointSide side = JointSide::none;
    for (const char32_t c : text::codePoints(s)) {
        if (c >= 0x0E01 && c <= 0x0E5B && c != 0x0E3F) return JointSide::thai;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) side = JointSide::other;
    }
    return side;
}

// A word space in these faces stands over a third of a Thai letter's height, a little less
// where a serif capital's leg reaches for the Thai letter ("HDR ได้"); the letters of a word, a
// number's digits stand closer.
constexpr double kSpace = 0.3;

struct Joint {
    std::size_t word, symbol;  // the first symbol after the joint
    std::size_t before;        // the word of the last letter before it
    std::size_t letters;       // letters on the line before it
};

} // namespace

void ThaiScriptJoints::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    if (label.empty() || !gray) return;
    std::stable_sort(label.begin(), label.end(), [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.x < b.box.x; });
    std::vector<Joint> joints;
    std::size_t at = 0, lastWord = 0;
    JointSide last = JointSide::none;
    for (std::size_t k = 0; k < label.size(); ++k)
        for (std::size_t i = 0; i < label[k].symbols.size(); ++i) {
            const std::string& t = label[k].symbols[i].text;
            const JointSide side = jointSideOf(t);
            const auto n = static_cast<std::size_t>(ThaiGlyphShapes::lettersOnTheLine(t));
            if (side == JointSide::none) last = JointSide::none;
            if (n == 0) continue;
            if (at > 0 && last != JointSide::none && side != last) joints.push_back({k, i, lastWord, at});
            last = side;
            lastWord = k;
            at += n;
        }
    // Only a line that turns from one script to the other has its ink measured.
    if (joints.empty()) return;
    const auto ink = ThaiGlyphShapes::lineInk(label, gray);
    if (!ink || ink->letters.size() != at) return;
    const double h = ink->above.letterHeight;
    if (h <= 0) return;
    std::vector<PixelRect> boxes;
    for (const auto& w : label) boxes.push_back(w.box);
    const double wordHeight = LabelSplitter::medianHeight(boxes);
    for (auto j = joints.rbegin(); j != joints.rend(); ++j) {
        const PixelRect &l = ink->letters[j->letters - 1], &r = ink->letters[j->letters];
        const int gap = r.x - l.right();
        const bool space = gap >= kSpace * h;
        std::size_t left = j->before, right = j->word;
        if (j->symbol > 0) {
            splitWordAt(label, j->word, j->symbol);
            right = j->word + 1;
        }
        RecognizedWord &a = label[left], &b = label[right];
        a.inkRight = l.right();
        if (a.inkLeft >= a.inkRight) a.inkLeft = std::min(a.box.x, a.inkRight - 1);
        // The spacing of the label is told against its words' height: the edges are set to show
        // what the letters' ink did.
        const int apart = space ? std::max(gap, static_cast<int>(std::ceil(0.25 * wordHeight)) + 1) : 0;
        b.inkLeft = a.inkRight + apart;
        if (b.inkRight <= b.inkLeft) b.inkRight = std::max(b.box.right(), b.inkLeft + 1);
    }
}

} // namespace kelvora
