#include "vision/text/HangulParticles.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "support/Text.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

bool isCodeCharacter(const std::string& s) {
    return s.size() == 1 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z') || (s[0] >= '0' && s[0] <= '9'));
}

// The engine is sure of a particle it reads: a doubted one is as likely a letter's scrap.
constexpr float kSureParticle = 0.8f;

}  // namespace

bool HangulParticles::tailJoinsLastLetter(const RecognizedWord& w, const std::vector<PixelRect>& glyphs) {
    const std::size_t n = w.symbols.size();
    if (n < 3) return false;
    std::vector<int> widths;
    int lowest = w.symbols.front().box.height, highest = lowest;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!isCodeCharacter(w.symbols[i].text)) return false;
        widths.push_back(w.symbols[i].box.width);
        lowest = std::min(lowest, w.symbols[i].box.height);
        highest = std::max(highest, w.symbols[i].box.height);
    }
    const RecognizedSymbol& tail = w.symbols[n - 1];
    const RecognizedSymbol& letter = w.symbols[n - 2];
    const auto cps = text::codePoints(tail.text);
    if (cps.size() != 1 || HangulSyllables::isSyllable(cps.front()) || (cps.front() >= '0' && cps.front() <= '9')) return false;
    // A syllable's cell is square, wider than a capital beside it.
    if (5 * tail.box.width < 6 * upperMedian(std::move(widths))) return false;
    const int from = letter.box.centerX(), to = tail.box.centerX();
    if (std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) { return g.x <= from && g.right() >= to; })) return true;
    // Or it stands on a mark of its own set tight after a code's, whose capitals and figures
    // stand one height (Hangul the line took for Latin comes back as letters of mixed heights).
    const auto on = [&](int x) {
        return std::find_if(glyphs.begin(), glyphs.end(), [x](const PixelRect& g) { return g.x <= x && g.right() > x; });
    };
    const auto before = on(from), own = on(to);
    return before != glyphs.end() && own != glyphs.end() && before != own && 8 * (highest - lowest) <= highest &&
           6 * (own->x - before->right()) <= tail.box.height;
}

bool HangulParticles::takeSyllable(RecognizedWord& w, const std::vector<RecognizedWord>& barred) {
    if (w.symbols.size() < 2) return false;
    const PixelRect tail = w.symbols.back().box;
    const int letterMiddle = w.symbols[w.symbols.size() - 2].box.centerX();
    std::vector<const RecognizedSymbol*> over;
    for (const auto& r : barred)
        for (const auto& s : r.symbols)
            if (HangulSyllables::isSyllableSymbol(s.text) && s.confidence >= kSureParticle && s.box.centerX() >= tail.x &&
                s.box.centerX() < tail.right() && s.box.x >= letterMiddle)
                over.push_back(&s);
    if (over.empty()) return false;
    const RecognizedSymbol* found =
        *std::max_element(over.begin(), over.end(), [](const auto* a, const auto* b) { return a->box.x < b->box.x; });
    // A capital read once over its own ink and the particle's is as wide as two: the particle
    // starts well inside it, the capital keeps the ink before it (read barred as one more syllable).
    std::vector<int> widths;
    for (std::size_t i = 0; i + 1 < w.symbols.size(); ++i) widths.push_back(w.symbols[i].box.width);
    const int letterWidth = upperMedian(std::move(widths));
    const bool split = isCodeCharacter(w.symbols.back().text) && 4 * tail.width >= 7 * letterWidth &&
                       2 * (found->box.x - tail.x) >= letterWidth;
    // Two syllables over one letter's cell: no reading of one particle.
    if (!split && over.size() > 1) return false;
    if (split) {
        w.symbols.back().box.width = found->box.x - tail.x;
        w.symbols.emplace_back(found->text, found->box, found->confidence);
    } else {
        w.symbols.back() = RecognizedSymbol(found->text, found->box, found->confidence);
    }
    w.fitToSymbols();
    w.confidence = std::min(w.confidence, found->confidence);
    return true;
}

std::size_t HangulParticles::codeBeforeMisreadSyllables(const RecognizedWord& w) {
    if (w.symbols.size() < 4) return 0;
    const int height = w.symbols[0].box.height;
    const int width = std::max(w.symbols[0].box.width, w.symbols[1].box.width);
    // A syllable read as a letter stands taller or wider than the code's capitals.
    const auto likeCapitals = [&](const RecognizedSymbol& s) {
        return 8 * std::abs(s.box.height - height) <= height && 5 * s.box.width <= 6 * width;
    };
    std::size_t code = 0;
    while (code < w.symbols.size() && isCodeCharacter(w.symbols[code].text) && likeCapitals(w.symbols[code])) ++code;
    const bool letter = std::any_of(w.symbols.begin(), w.symbols.begin() + static_cast<std::ptrdiff_t>(code),
                                    [](const RecognizedSymbol& s) { return !(s.text[0] >= '0' && s.text[0] <= '9'); });
    if (code < 2 || code + 2 > w.symbols.size() || !letter) return 0;
    // A syllable read as itself after the code shows the line model left Latin there.
    bool misread = false;
    for (std::size_t i = code; i < w.symbols.size(); ++i) {
        const auto cps = text::codePoints(w.symbols[i].text);
        if (cps.size() != 1 || HangulSyllables::isSyllable(cps.front())) return 0;
        const char32_t c = cps.front();
        if (c < 0x80 && std::strchr("-./:+", static_cast<char>(c))) continue;
        if (!u_isalnum(static_cast<UChar32>(c)) || !likeCapitals(w.symbols[i])) misread = true;
    }
    return misread ? code : 0;
}

bool HangulParticles::takeSyllablesAfterCode(RecognizedWord& w, std::size_t code, const RecognizedWord& barred) {
    if (code < 2 || code >= w.symbols.size()) return false;
    const int codeEnd = w.symbols[code - 1].box.right();
    std::vector<RecognizedSymbol> syllables;
    for (const auto& s : barred.symbols) {
        if (s.box.centerX() <= codeEnd) continue;
        const bool sure = HangulSyllables::isSyllableSymbol(s.text) && s.confidence >= kSureParticle;
        // The noise the barred reading makes of the code's last letter may reach past it.
        if (!sure && s.box.x < codeEnd) continue;
        if (!sure) return false;
        syllables.push_back(s);
    }
    if (syllables.empty() || syllables.back().box.right() < w.symbols.back().box.centerX()) return false;
    std::size_t kept = code;
    while (kept > 0 && w.symbols[kept - 1].box.centerX() >= syllables.front().box.x) --kept;
    if (kept < 2) return false;
    w.symbols.resize(kept);
    for (const auto& s : syllables) {
        w.symbols.push_back(s);
        w.confidence = std::min(w.confidence, s.confidence);
    }
    w.fitToSymbols();
    return true;
}

bool HangulParticles::standsForWord(const std::string& word, const std::string& barred) {
    auto count = [](const std::string& s, auto&& test) {
        const auto cps = text::codePoints(s);
        return std::count_if(cps.begin(), cps.end(), test);
    };
    const auto figure = [](char32_t c) { return c >= '0' && c <= '9'; };
    const auto letterOrFigure = [](char32_t c) { return u_isalnum(static_cast<UChar32>(c)) != 0; };
    return count(barred, figure) >= count(word, figure) && 2 * count(barred, letterOrFigure) >= count(word, letterOrFigure);
}

}  // namespace kelvora
