#include "vision/text/ThaiMarkedLatin.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace markedlatin {
namespace {

// Read with Latin barred, Latin ink comes back as some Thai too, but unsure.
constexpr float sureThai = 0.75f;
// A dictionary word is taken less sure.
constexpr float sureWord = 0.6f;
// An i's dot is no wider nor taller than this share of the letters' height.
constexpr double dotShare = 0.4;

bool isFigures(const std::string& t) { return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }); }
bool allLatinLetters(const std::string& t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return ScriptText::isLatinLetter(static_cast<unsigned char>(c)); });
}

// A line of two or three Latin letters alone, a small one among them: no code nor unit of a
// Thai screen, but a short Thai word whose marks run into its letters in a small face ("ปิด"
// as "Ja").
bool loneShortWord(const std::vector<RecognizedWord>& words) {
    if (words.size() != 1) return false;
    const std::string& t = words[0].text;
    return t.size() >= 2 && t.size() <= 3 && std::any_of(t.begin(), t.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Whether a vowel or a tone over the letters was read.
bool holdsMarkAbove(const std::vector<RecognizedWord>& read) {
    return std::any_of(read.begin(), read.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::any_of(cps.begin(), cps.end(), thai::isMarkAbove);
    });
}

// The pieces of ink about `w` in `gray`, whole inside the window looked at.
std::vector<PixelRect> piecesAbout(const RecognizedWord& w, Pix* gray) {
    const int h = w.box.height;
    const InkWindow ink(gray, {w.box.x - 2, w.box.y - h * 2 / 3, w.box.width + 4, w.box.height + h * 4 / 3});
    std::vector<PixelRect> out;
    if (ink.empty()) return out;
    const PixelRect& area = ink.rect();
    for (const auto& m : ink.marks()) {
        const PixelRect b = boxOfPoints(m);
        if (b.y > area.y && b.bottom() < area.bottom()) out.push_back(b);
    }
    return out;
}

// A letter carries one tone mark at most: of two read alone in a row over it, the less sure is
// the other's ink read again ("โน" "๊" "้" "ต"), and goes.
void dropToneReadTwice(std::vector<RecognizedWord>& read) {
    const auto loneTone = [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return cps.size() == 1 && thai::isTone(cps[0]);
    };
    for (std::size_t i = 0; i + 1 < read.size(); ++i)
        if (loneTone(read[i]) && loneTone(read[i + 1])) {
            read.erase(read.begin() + static_cast<std::ptrdiff_t>(read[i].confidence < read[i + 1].confidence ? i : i + 1));
            return;
        }
}

} // namespace
} // namespace markedlatin

int ThaiMarkedLatin::marksApart(const RecognizedWord& w, const std::vector<PixelRect>& pieces) {
    int tallest = 0;
    for (const auto& p : pieces) tallest = std::max(tallest, p.height);
    if (tallest < 8) return 0;
    std::vector<int> tops, bottoms;
    for (const auto& p : pieces)
        if (2 * p.height >= tallest) tops.push_back(p.y), bottoms.push_back(p.bottom());
    const int top = upperMedian(tops), bottom = upperMedian(bottoms);
    // An i's or a j's dot is about a stroke wide each way; Thai vowels and tones over a letter
    // are wider than tall or a good part of the letters' height.
    const double dotMost = markedlatin::dotShare * (bottom - top);
    const auto dotsRead = std::count_if(w.text.begin(), w.text.end(), [](char c) { return c == 'i' || c == 'j'; });
    int apart = 0;
    long dots = 0;
    for (const auto& p : pieces) {
        const double middle = p.centerX();
        if (2 * p.height >= tallest || middle < w.box.x || middle >= w.box.right()) continue;
        if (p.bottom() > top && p.y < bottom) continue;
        const bool dotLike = p.bottom() <= top && p.width <= dotMost && p.height <= dotMost && 2 * p.width <= 3 * p.height;
        if (dotLike && dots < dotsRead) ++dots;
        else ++apart;
    }
    return apart;
}

bool ThaiMarkedLatin::takes(const std::vector<RecognizedWord>& read, const MarkedScriptWords::Dictionary& isWord) {
    if (read.empty()) return false;
    bool anyThai = false;
    float confidence = 0;
    std::string spelt;
    for (const auto& w : read) {
        spelt += w.text;
        for (const char32_t c : text::codePoints(w.text)) {
            if (thai::isConsonant(c)) anyThai = true;
            else if (!(c >= 0x0E30 && c <= 0x0E4E) && !thai::isDigit(c) && !(c >= '0' && c <= '9')) return false;
        }
        confidence += w.confidence / static_cast<float>(read.size());
    }
    return anyThai && (confidence >= markedlatin::sureThai || (confidence >= markedlatin::sureWord && isWord && isWord(spelt)));
}

void ThaiMarkedLatin::readInto(std::vector<RecognizedWord>& words, Pix* gray, const Reader& readThai,
                               const MarkedScriptWords::Dictionary& isWord, const WordReader& readAlone) {
    if (!gray) return;
    std::vector<bool> marked(words.size(), false), apart(words.size(), false);
    const bool lone = markedlatin::loneShortWord(words);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // A leading vowel's tall stroke reads as an opening bracket ("ได้" as "[a").
        const std::string& t = words[i].text;
        const bool bracketed = t.size() >= 2 && std::string_view("[({").find(t.front()) != std::string_view::npos &&
                               markedlatin::allLatinLetters(t.substr(1));
        if (!markedlatin::allLatinLetters(t) && !bracketed) continue;
        apart[i] = marksApart(words[i], markedlatin::piecesAbout(words[i], gray)) > 0;
        marked[i] = apart[i] || lone;
    }
    if (std::none_of(marked.begin(), marked.end(), [](bool m) { return m; })) return;
    const auto again = readThai();
    std::vector<std::vector<RecognizedWord>> replaced(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!marked[i]) continue;
        RecognizedWord& w = words[i];
        std::vector<RecognizedWord> over;
        for (const auto& r : again)
            if (const double middle = r.box.centerX(); middle >= w.box.x && middle < w.box.right()) over.push_back(r);
        markedlatin::dropToneReadTwice(over);
        if (apart[i] && readAlone && !takes(over, isWord)) {
            over = readAlone(w);
            markedlatin::dropToneReadTwice(over);
        }
        if (!takes(over, isWord)) continue;
        // With no mark apart in the ink, a mark read over the letters tells it ran into them.
        if (!apart[i] && !markedlatin::holdsMarkAbove(over)) continue;
        // The Thai letters in one word, and a figure after them in another: the line model cuts
        // Thai read this way into a word per glyph, marks apart. Each is boxed on its ink, the
        // reading's boxes stray past it.
        const auto pieces = markedlatin::piecesAbout(w, gray);
        std::vector<RecognizedWord> parts;
        for (const auto& r : over) {
            const bool figures = markedlatin::isFigures(r.text);
            if (parts.empty() || figures != markedlatin::isFigures(parts.back().text)) parts.emplace_back();
            RecognizedWord& part = parts.back();
            part.confidence = part.symbols.empty() ? r.confidence : std::min(part.confidence, r.confidence);
            part.symbols.insert(part.symbols.end(), r.symbols.begin(), r.symbols.end());
            part.box = part.box.united(r.box);
            part.line = w.line;
            part.rejoinText();
        }
        for (auto& part : parts) {
            const PixelRect span = part.box;
            part.box = {};
            for (const auto& p : pieces)
                if (p.centerX() >= std::max(span.x, w.box.x) && p.centerX() < std::min(span.right(), w.box.right())) part.box = part.box.united(p);
            if (part.box.empty()) part.box = span.intersected(w.box);
        }
        replaced[i] = std::move(parts);
    }
    std::vector<RecognizedWord> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (replaced[i].empty()) out.push_back(std::move(words[i]));
        else out.insert(out.end(), replaced[i].begin(), replaced[i].end());
    }
    words = std::move(out);
}

} // namespace kelvora
