#include "vision/text/ReadingRefinement.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "vision/text/LabelSplitter.h"

namespace kelvora {
namespace {

bool isDash(const std::string& s) { return s == "-" || s == "\u2013" || s == "\u2014" || s == "\u2212"; }

bool startsWithDigit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

bool hasLetter(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        if (u_isalpha(c)) return true;
        i += U16_LENGTH(c);
    }
    return false;
}

// The height of the label's lower-case letters without ascenders, from the engine's symbol
// boxes (rough one by one, steady as a median).
std::optional<double> xHeightOf(const std::vector<RecognizedWord>& words) {
    std::vector<PixelRect> boxes;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (s.text.size() == 1 && std::string_view("acemnorsuvwxz").find(s.text[0]) != std::string_view::npos)
                boxes.push_back(s.box);
    if (boxes.size() < 2) return std::nullopt;
    return LabelSplitter::medianHeight(boxes);
}

// The detector's mark under the middle of `box`, else `box` itself.
PixelRect inkOf(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    const double cx = box.centerX(), cy = box.centerY();
    const PixelRect* best = nullptr;
    for (const auto& g : glyphs)
        if (cx >= g.x - 2 && cx <= g.right() + 2 && cy >= g.y - 2 && cy <= g.bottom() + 2 &&
            (!best || g.area() < best->area()))
            best = &g;
    return best ? *best : box;
}

// The small mark (shorter than `maxHeight`) at the top of the engine's box of a symbol: the
// ink of an apostrophe or a quote.
std::optional<PixelRect> smallMarkOver(const PixelRect& box, const std::vector<PixelRect>& glyphs, double maxHeight) {
    std::optional<PixelRect> best;
    int bestOverlap = 0;
    for (const auto& g : glyphs) {
        if (g.height > maxHeight || g.y > box.y + box.height / 2) continue;
        const int overlap = std::min(g.right(), box.right() + 4) - std::max(g.x, box.x - 4);
        if (overlap > bestOverlap) best = g, bestOverlap = overlap;
    }
    return best;
}

void rejoin(RecognizedWord& w) {
    w.text.clear();
    for (const auto& s : w.symbols) w.text += s.text;
}

} // namespace

void refineReadings(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    const bool prose = std::count_if(words.begin(), words.end(), [](const RecognizedWord& w) { return hasLetter(w.text); }) >= 2;
    const auto xHeight = xHeightOf(words);
    for (auto& w : words) {
        // A lone capital I among words is drawn as a plain bar; the model takes it for "|".
        if (prose && !w.symbols.empty() && w.symbols.front().text == "|" &&
            std::all_of(w.symbols.begin() + 1, w.symbols.end(), [](const RecognizedSymbol& s) {
                return hasLetter(s.text) || s.text == "'" || s.text == "\u2019";
            }))
            w.symbols.front().text = "I";
        // A dash standing between words: its length tells a hyphen from an en or em dash.
        if (w.symbols.size() == 1 && isDash(w.symbols.front().text) && xHeight && words.size() > 1) {
            const double length = inkOf(w.symbols.front().box, glyphs).width / *xHeight;
            w.symbols.front().text = length < 0.7 ? "-" : length < 1.1 ? "\u2013" : "\u2014";
        }
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            auto& s = w.symbols[i];
            // An apostrophe drawn as a tilted comma (’) is about half as wide as it is tall; a
            // straight one is a narrow wedge.
            if (s.text == "'" && xHeight) {
                if (const auto mark = smallMarkOver(s.box, glyphs, 0.75 * *xHeight);
                    mark && mark->width >= 0.55 * mark->height)
                    s.text = "\u2019";
            }
            if (s.text == "\u00a7" && i + 1 < w.symbols.size() && startsWithDigit(w.symbols[i + 1].text)) s.text = "$";
        }
        // Three full stops ending a word are the ellipsis that screens draw.
        const std::size_t n = w.symbols.size();
        if (n >= 3 && w.symbols[n - 1].text == "." && w.symbols[n - 2].text == "." && w.symbols[n - 3].text == ".") {
            RecognizedSymbol ellipsis{"\u2026", w.symbols[n - 3].box.united(w.symbols[n - 2].box).united(w.symbols[n - 1].box),
                                      std::min({w.symbols[n - 3].confidence, w.symbols[n - 2].confidence,
                                                w.symbols[n - 1].confidence})};
            w.symbols.resize(n - 3);
            w.symbols.push_back(std::move(ellipsis));
        }
        rejoin(w);
    }
}

} // namespace kelvora
