#include "vision/text/LatinCodeSpaces.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/HanLatinSpaces.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace latinCodeSpaces {

bool hasInk(const RecognizedWord& w) { return w.inkRight > w.inkLeft; }

bool figuresOnly(const RecognizedWord& w) {
    return !w.symbols.empty() && w.symbols.size() <= 4 &&
           std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); });
}

// One capital: Latin, or the Cyrillic or Greek one those scripts' line models read on it.
bool isLoneCapital(const RecognizedWord& w) {
    return w.symbols.size() == 1 && (ScriptText::isLatinCapital(w.text) || ScriptText::isCyrillicOrGreekCapital(w.text));
}

// Capitals and figures, both: a code, not a word or a number.
bool isCode(const RecognizedWord& w) {
    bool figure = false, capital = false;
    for (const auto& s : w.symbols) {
        if (DigitRuns::isDigit(s.text)) figure = true;
        else if (ScriptText::isLatinCapital(s.text)) capital = true;
        else return false;
    }
    return figure && capital;
}

// The ink gaps between the label's neighbouring words of one line but the pair before `skip`.
std::vector<int> wordSpaces(const std::vector<RecognizedWord>& label, std::size_t skip) {
    std::vector<int> gaps;
    for (std::size_t k = 1; k < label.size(); ++k) {
        const auto &a = label[k - 1], &b = label[k];
        if (k != skip && a.line == b.line && hasInk(a) && hasInk(b) && b.inkLeft > a.inkRight)
            gaps.push_back(b.inkLeft - a.inkRight);
    }
    return gaps;
}

bool joinsCapital(const std::vector<RecognizedWord>& label, std::size_t k) {
    const RecognizedWord &a = label[k - 1], &b = label[k];
    if (a.line != b.line || !figuresOnly(a) || !isLoneCapital(b) || !hasInk(a) || !hasInk(b)) return false;
    // A glyph of another script read as a capital stands taller or shorter than the figures.
    const int ha = a.box.height, hb = b.box.height;
    if (20 * hb > 23 * ha || 20 * ha > 23 * hb) return false;
    const int gap = b.inkLeft - a.inkRight;
    const auto spaces = wordSpaces(label, k);
    if (gap < 0 || spaces.empty()) return false;
    return 5 * gap <= 3 * upperMedian(spaces) && 3 * gap < std::min(ha, hb);
}

void joinCapitalsToFigures(std::vector<RecognizedWord>& label) {
    for (std::size_t k = 1; k < label.size(); ++k) {
        if (!joinsCapital(label, k)) continue;
        RecognizedWord &a = label[k - 1], &b = label[k];
        a.symbols.insert(a.symbols.end(), b.symbols.begin(), b.symbols.end());
        a.confidence = std::min(a.confidence, b.confidence);
        a.inkRight = b.inkRight;
        a.box = a.box.united(b.box);
        a.rejoinText();
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void partRunTogetherCodes(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (std::size_t k = 0; k < label.size(); ++k) {
        if (!isCode(label[k])) continue;
        const auto space = HanLatinSpaces::spaceIn(label[k], glyphs);
        if (!space) continue;
        const RecognizedWord whole = label[k];
        splitWordAt(label, k, space->symbol);
        // The engine's boxes stray in lines of other scripts; the ink's gap parts the two.
        RecognizedWord &head = label[k], &tail = label[k + 1];
        head.box = {whole.box.x, whole.box.y, std::max(1, space->columns.first - whole.box.x), whole.box.height};
        tail.box = {space->columns.second, whole.box.y, std::max(1, whole.box.right() - space->columns.second), whole.box.height};
        if (hasInk(whole)) head.inkRight = space->columns.first, tail.inkLeft = space->columns.second;
        ++k;
    }
}

} // namespace latinCodeSpaces
} // namespace

void LatinCodeSpaces::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, bool hanLine) {
    using namespace latinCodeSpaces;
    joinCapitalsToFigures(label);
    if (!hanLine) partRunTogetherCodes(label, glyphs);
}

} // namespace kelvora
