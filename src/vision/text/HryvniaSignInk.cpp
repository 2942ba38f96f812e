#include "vision/text/HryvniaSignInk.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {
namespace hryvniaSignInk {

const std::string euro = "\u20AC", hryvnia = "\u20B4";

// Where the ink stands between the sign's top and its upper bar: the mean of its inked columns
// across the sign's width (0 its left edge, 1 its right), or none where the ink cannot tell.
std::optional<double> backAcross(Pix* gray, const PixelRect& box) {
    const int pad = std::max(2, box.height / 4);
    const InkWindow window(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    if (window.empty()) return std::nullopt;
    std::vector<std::pair<int, int>> mark;
    for (auto& m : window.marks()) {
        const PixelRect b = boxOfPoints(m);
        if (b.centerX() >= box.x && b.centerX() < box.right() && m.size() > mark.size()) mark = std::move(m);
    }
    const PixelRect ink = boxOfPoints(mark);
    if (ink.height < 12 || ink.width < 6 || ink.x <= window.rect().x || ink.right() >= window.rect().right()) return std::nullopt;
    std::vector<int> left(static_cast<std::size_t>(ink.height), INT_MAX), right(static_cast<std::size_t>(ink.height), INT_MIN);
    for (const auto& [x, y] : mark) {
        const auto row = static_cast<std::size_t>(y - ink.y);
        left[row] = std::min(left[row], x), right[row] = std::max(right[row], x);
    }
    double sum = 0;
    int n = 0;
    for (int y = ink.height * 22 / 100; y < ink.height * 40 / 100; ++y) {
        const auto row = static_cast<std::size_t>(y);
        // A bar reaching across the sign says nothing of its back.
        if (left[row] > right[row] || right[row] - left[row] + 1 > 0.6 * ink.width) continue;
        for (const auto& [x, py] : mark)
            if (py - ink.y == y) sum += x, ++n;
    }
    if (n == 0) return std::nullopt;
    return (sum / n - ink.x + 0.5) / ink.width;
}

// The marks whose middle lies in `box`, from a window half its height larger on every side:
// their box and how many they are; none where the window cuts them.
struct Ink {
    PixelRect box;
    std::size_t marks = 0;
};
std::optional<Ink> inkUnder(Pix* gray, const PixelRect& box) {
    const int pad = std::max(2, box.height / 2);
    const InkWindow window(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    if (window.empty()) return std::nullopt;
    Ink ink;
    for (const auto& m : window.marks()) {
        const PixelRect b = boxOfPoints(m);
        if (b.centerX() >= box.x && b.centerX() < box.right() && b.centerY() >= box.y - pad / 2 &&
            b.centerY() < box.bottom() + pad / 2)
            ink.box = ink.box.united(b), ++ink.marks;
    }
    if (ink.marks == 0 || ink.box.y <= window.rect().y || ink.box.bottom() >= window.rect().bottom()) return std::nullopt;
    return ink;
}

// The small letters whose curves the sign's are drawn like.
bool isCurveLetter(const std::string& s) {
    return s == "\u0441" || s == "\u0435" || s == "\u0454" || s == "\u0432" || s == "c" || s == "e";
}

// What else the line models read the sign as: capitals of its curve, the at sign, a six. Each
// reaches the digits' height itself, so the sign's back must tell them apart.
bool isTallStandIn(const std::string& s) {
    return s == "\u0404" || s == "\u0421" || s == "\u0415" || s == "C" || s == "E" || s == "G" || s == "@" || s == "6";
}

bool isClosingMark(const std::string& s) {
    return s == "?" || s == "!" || s == "." || s == "," || s == ";" || s == ":" || s == ")";
}

// A word of one or two such letters after an amount's word, on one mark standing on the
// digits' baseline as tall as they are: no small letter reaches so high. A sentence's mark may
// close the word ("25 є?").
bool signReadAsLetters(Pix* gray, const RecognizedWord& amount, const RecognizedWord& w) {
    std::size_t letters = 0;
    while (letters < w.symbols.size() &&
           (isCurveLetter(w.symbols[letters].text) || isTallStandIn(w.symbols[letters].text)))
        ++letters;
    // Its lower curve and foot read as a two after a letter of its upper curve ("180 е2").
    const bool lowerTwo = letters == 1 && isCurveLetter(w.symbols[0].text) && w.symbols.size() > 1 && w.symbols[1].text == "2";
    if (lowerTwo) letters = 2;
    if (letters == 0 || letters > 2 ||
        !std::all_of(w.symbols.begin() + static_cast<std::ptrdiff_t>(letters), w.symbols.end(),
                     [](const RecognizedSymbol& s) { return isClosingMark(s.text); }))
        return false;
    // A tall stand-in is the whole sign, read alone.
    const bool tallStandIn = std::any_of(w.symbols.begin(), w.symbols.begin() + static_cast<std::ptrdiff_t>(letters),
                                         [](const RecognizedSymbol& s) { return isTallStandIn(s.text); });
    if (tallStandIn && letters > 1) return false;
    PixelRect box;
    for (std::size_t k = 0; k < letters; ++k) box = box.united(w.symbols[k].box);
    std::vector<int> heights, bottoms;
    for (auto k = amount.symbols.size(); k > 0 && DigitRuns::isDigit(amount.symbols[k - 1].text); --k)
        if (const auto ink = inkUnder(gray, amount.symbols[k - 1].box); ink && ink->marks == 1)
            heights.push_back(ink->box.height), bottoms.push_back(ink->box.bottom());
    const auto sign = inkUnder(gray, box);
    if (heights.empty() || !sign || sign->marks != 1) return false;
    std::sort(heights.begin(), heights.end()), std::sort(bottoms.begin(), bottoms.end());
    const int digitHeight = heights[heights.size() / 2], baseline = bottoms[bottoms.size() / 2];
    if (digitHeight < 8 || sign->box.height < 0.85 * digitHeight || sign->box.height > 1.3 * digitHeight ||
        std::abs(sign->box.bottom() - baseline) > std::max(1, digitHeight / 8))
        return false;
    // Stand-ins and a letter over a two reach the digits' height too: only the back tells.
    if (!tallStandIn && !lowerTwo) return true;
    const auto back = backAcross(gray, sign->box);
    return back && *back > 0.5;
}

bool besideFigure(const std::vector<RecognizedWord>& label, std::size_t w, std::size_t s) {
    const auto& symbols = label[w].symbols;
    if (s > 0 && DigitRuns::isDigit(symbols[s - 1].text)) return true;
    if (s + 1 < symbols.size() && DigitRuns::isDigit(symbols[s + 1].text)) return true;
    if (s == 0 && w > 0 && !label[w - 1].symbols.empty() && DigitRuns::isDigit(label[w - 1].symbols.back().text)) return true;
    return s + 1 == symbols.size() && w + 1 < label.size() && !label[w + 1].symbols.empty() &&
           DigitRuns::isDigit(label[w + 1].symbols.front().text);
}

// The question mark closing a sentence after the sign, read as figures ("₴2.", "₴7"): its
// ink is a hook whose foot stands well above the sign's, over a small dot apart on the line.
// The box of `after`, where it is one.
std::optional<PixelRect> questionMarkAfter(Pix* gray, const RecognizedSymbol& sign, const std::vector<RecognizedSymbol>& after) {
    const std::string read = symbolsText(after, 0, after.size());
    if (read != "2." && read != "7" && read != "2") return std::nullopt;
    PixelRect box;
    for (const auto& s : after) box = box.united(s.box);
    const int h = sign.box.height, pad = std::max(2, h / 4);
    const InkWindow window(gray, {box.x - 1, sign.box.y - pad, box.width + pad, sign.box.height + 2 * pad});
    const auto signInk = inkUnder(gray, sign.box);
    if (window.empty() || !signInk) return std::nullopt;
    std::vector<PixelRect> pieces;
    for (const auto& m : window.marks())
        if (const PixelRect b = boxOfPoints(m); b.centerX() >= box.x) pieces.push_back(b);
    if (pieces.size() != 2) return std::nullopt;
    std::sort(pieces.begin(), pieces.end(), [](const PixelRect& a, const PixelRect& b) { return a.y < b.y; });
    const PixelRect& hook = pieces[0];
    const PixelRect& dot = pieces[1];
    const int foot = signInk->box.bottom(), height = signInk->box.height;
    const bool question = hook.x > window.rect().x && hook.right() < window.rect().right() && hook.height >= 0.4 * height &&
                          hook.bottom() <= foot - 0.15 * height && dot.y >= hook.bottom() && dot.height <= 0.3 * height &&
                          dot.width <= 0.4 * height && std::abs(dot.bottom() - foot) <= std::max(2, height / 8) &&
                          dot.centerX() >= hook.x && dot.centerX() < hook.right();
    if (!question) return std::nullopt;
    return box;
}

} // namespace hryvniaSignInk
} // namespace

void HryvniaSignInk::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace hryvniaSignInk;
    if (!gray) return;
    for (std::size_t w = 0; w < label.size(); ++w) {
        // The sign run into its amount ("180е2"): told as after the amount's word.
        for (std::size_t s = 1; s < label[w].symbols.size(); ++s) {
            const auto& symbols = label[w].symbols;
            if (!DigitRuns::isDigit(symbols[s - 1].text)) continue;
            // A last six stands apart from the digits before it by a word's space.
            const bool sixApart = s + 1 == symbols.size() && symbols[s].text == "6" &&
                                  symbols[s].box.x - symbols[s - 1].box.right() > 0.3 * symbols[s].box.height;
            if (DigitRuns::isDigit(symbols[s].text) && !sixApart) continue;
            if (!isCurveLetter(symbols[s].text) && !sixApart) break;
            std::vector<RecognizedWord> apart{label[w]};
            splitWordAt(apart, 0, s);
            if (signReadAsLetters(gray, apart[0], apart[1])) splitWordAt(label, w, s);
            break;
        }
        if (w > 0 && signReadAsLetters(gray, label[w - 1], label[w])) {
            auto& symbols = label[w].symbols;
            std::size_t letters = 0;
            while (letters < symbols.size() && !isClosingMark(symbols[letters].text)) ++letters;
            PixelRect box;
            for (std::size_t k = 0; k < letters; ++k) box = box.united(symbols[k].box);
            RecognizedSymbol sign(hryvnia, box, symbols.front().confidence);
            symbols.erase(symbols.begin(), symbols.begin() + static_cast<std::ptrdiff_t>(letters));
            symbols.insert(symbols.begin(), sign);
            label[w].rejoinText();
            continue;
        }
        bool changed = false;
        if (w + 1 == label.size())
            for (std::size_t s = 0; s + 1 < label[w].symbols.size(); ++s) {
                auto& symbols = label[w].symbols;
                if (symbols[s].text != hryvnia) continue;
                const std::vector<RecognizedSymbol> after(symbols.begin() + static_cast<std::ptrdiff_t>(s) + 1, symbols.end());
                const auto box = questionMarkAfter(gray, symbols[s], after);
                if (!box) break;
                symbols.resize(s + 1);
                symbols.emplace_back("?", *box, after.front().confidence);
                changed = true;
                break;
            }
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) {
            auto& sign = label[w].symbols[s];
            if ((sign.text != euro && sign.text != hryvnia) || !besideFigure(label, w, s)) continue;
            const auto back = backAcross(gray, sign.box);
            if (!back) continue;
            const std::string& shape = *back < 0.4 ? euro : *back > 0.5 ? hryvnia : sign.text;
            if (shape != sign.text) sign.text = shape, changed = true;
        }
        if (changed) label[w].rejoinText();
    }
}

} // namespace kelvora
