#include "vision/text/ArabicWords.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/LatinUnits.h"
#include "vision/text/MarkedScriptWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

constexpr char32_t alif = 0x0627, hamzaAbove = 0x0623, hamzaBelow = 0x0625, lamLetter = 0x0644;


// Lower-case Latin letters, two at least, with no capital or figure among them (signs aside);
// or a capital and `afterCapital` small letters or more: Arabic ink read as a word of Latin
// ("يومًا" as "Logs", "هل" as "Jo") starts with one as often as not, and the lines' codes are
// capitals and figures.
bool smallLatinLettersOnly(const std::string& s, std::size_t afterCapital = 3) {
    std::size_t small = 0;
    bool capital = false;
    for (char32_t c : text::codePoints(s)) {
        if (c >= U'a' && c <= U'z') ++small;
        else if (c >= U'A' && c <= U'Z' && small == 0 && !capital) capital = true;
        else if (u_isalnum(static_cast<UChar32>(c))) return false;
    }
    return small >= (capital ? afterCapital : 2u);
}

// A small Latin letter set right before a figure ("a3"): no code or unit is written so.
bool smallLetterBeforeFigure(const std::string& s) {
    const auto cps = text::codePoints(s);
    for (std::size_t i = 0; i + 1 < cps.size(); ++i)
        if (cps[i] >= U'a' && cps[i] <= U'z' && cps[i + 1] >= U'0' && cps[i + 1] <= U'9') return true;
    return false;
}

bool any(const std::vector<RecognizedWord>& words, bool (*test)(char32_t)) {
    return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::any_of(cps.begin(), cps.end(), test);
    });
}


// Runs of single Arabic letters of a word, by the index of their symbols: a dot or a digit
// parts them ("ر.س" is two lone letters).
std::vector<std::vector<std::size_t>> letterRuns(const RecognizedWord& w) {
    std::vector<std::vector<std::size_t>> runs(1);
    for (std::size_t i = 0; i < w.symbols.size(); ++i) {
        const auto cps = text::codePoints(w.symbols[i].text);
        if (cps.size() == 1 && ScriptText::isArabicLetter(cps[0])) runs.back().push_back(i);
        else if (!runs.back().empty()) runs.emplace_back();
    }
    std::erase_if(runs, [](const std::vector<std::size_t>& r) { return r.size() < 2; });
    return runs;
}

std::u32string lettersOf(const RecognizedWord& w, const std::vector<std::size_t>& at) {
    std::u32string s;
    for (std::size_t i : at) s += text::codePoints(w.symbols[i].text);
    return s;
}

// The letters whose body is one tooth on the line, told apart by their dots alone.
constexpr std::array<char32_t, 5> toothLetters{0x0628, 0x062A, 0x062B, 0x0646, 0x064A};

bool isToothLetter(char32_t c) { return std::find(toothLetters.begin(), toothLetters.end(), c) != toothLetters.end(); }

// The one dictionary word one or two dot changes make of `word`, the fewest changes first;
// none when none does or two do at that count. Dropping a letter read twice, once with other
// dots ("غعفوة"), is one change. Failing those, a tooth the engine ran into the tooth beside it
// ("تتبع" read "تيع") comes back: one tooth letter more beside a tooth letter that is not the
// word's last, that letter's dots changed or not.
std::optional<std::u32string> mendedWord(const std::u32string& word, const ArabicWords::Dictionary& isWord) {
    std::vector<std::u32string> found;
    for (std::size_t i = 0; i < word.size(); ++i)
        for (char32_t a : MarkedScriptWords::lookAlikesOf(word[i])) {
            std::u32string one = word;
            one[i] = a;
            if (isWord(text::fromCodePoints(one))) found.push_back(one);
        }
    for (std::size_t i = 0; word.size() > 3 && i + 1 < word.size(); ++i) {
        const auto alike = MarkedScriptWords::lookAlikesOf(word[i]);
        if (word[i] != word[i + 1] && alike.find(word[i + 1]) == std::u32string::npos) continue;
        for (std::size_t drop : {i, i + 1}) {
            std::u32string shorter = word;
            shorter.erase(drop, 1);
            if (std::find(found.begin(), found.end(), shorter) == found.end() && isWord(text::fromCodePoints(shorter)))
                found.push_back(shorter);
        }
    }
    if (found.empty())
        for (std::size_t i = 0; i < word.size(); ++i)
            for (std::size_t j = i + 1; j < word.size(); ++j)
                for (char32_t a : MarkedScriptWords::lookAlikesOf(word[i]))
                    for (char32_t b : MarkedScriptWords::lookAlikesOf(word[j])) {
                        std::u32string two = word;
                        two[i] = a, two[j] = b;
                        if (isWord(text::fromCodePoints(two))) found.push_back(two);
                    }
    if (found.empty())
        for (std::size_t i = 0; i + 1 < word.size(); ++i) {
            if (!isToothLetter(word[i])) continue;
            const std::u32string own = std::u32string(1, word[i]) + MarkedScriptWords::lookAlikesOf(word[i]);
            for (const std::size_t at : {i, i + 1})
                for (const char32_t tooth : toothLetters)
                    for (const char32_t a : own) {
                        if (!isToothLetter(a)) continue;
                        std::u32string longer = word;
                        longer[i] = a;
                        longer.insert(at, 1, tooth);
                        if (std::find(found.begin(), found.end(), longer) == found.end() && isWord(text::fromCodePoints(longer)))
                            found.push_back(longer);
                    }
        }
    if (found.size() != 1) return std::nullopt;
    return found.front();
}

bool isDot(const PixelRect& p, double glyphHeight) { return p.width <= 0.35 * glyphHeight && p.height <= 0.35 * glyphHeight; }

// A piece of a letter near an alif: its box and its own ink, row by row (a mark's ink holds
// its dots and hamzas too).
struct HamzaInk {
    PixelRect piece;
    std::vector<std::uint8_t> ink;
};

HamzaInk pieceInk(const ArabicIndicDigits::Mark& m, const PixelRect& piece) {
    HamzaInk out{piece, std::vector<std::uint8_t>(static_cast<std::size_t>(piece.area()), 0)};
    auto inkAt = [&](int x, int y) { return m.ink[static_cast<std::size_t>((y - m.box.y) * m.box.width + x - m.box.x)] != 0; };
    std::vector<std::uint8_t> seen(out.ink.size(), 0);
    for (int y0 = piece.y; y0 < piece.bottom(); ++y0)
        for (int x0 = piece.x; x0 < piece.right(); ++x0) {
            const auto at0 = static_cast<std::size_t>((y0 - piece.y) * piece.width + x0 - piece.x);
            if (seen[at0] || !inkAt(x0, y0)) continue;
            // One connected part of the ink in the box; the piece is the one as large as the box.
            std::vector<std::pair<int, int>> part, stack{{x0, y0}};
            seen[at0] = 1;
            PixelRect span{x0, y0, 1, 1};
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                part.emplace_back(x, y);
                span = span.united({x, y, 1, 1});
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < piece.x || ny < piece.y || nx >= piece.right() || ny >= piece.bottom()) continue;
                        const auto q = static_cast<std::size_t>((ny - piece.y) * piece.width + nx - piece.x);
                        if (!seen[q] && inkAt(nx, ny)) seen[q] = 1, stack.emplace_back(nx, ny);
                    }
            }
            if (span == piece) {
                for (const auto& [x, y] : part) out.ink[static_cast<std::size_t>((y - piece.y) * piece.width + x - piece.x)] = 1;
                return out;
            }
        }
    return out;
}

// The piece's ink in each of its rows, counted in columns [left, right).
std::vector<int> rowWidths(const HamzaInk& st, int left, int right) {
    std::vector<int> rows;
    for (int y = 0; y < st.piece.height; ++y) {
        int n = 0;
        for (int x = std::max(st.piece.x, left); x < std::min(st.piece.right(), right); ++x)
            n += st.ink[static_cast<std::size_t>(y * st.piece.width + x - st.piece.x)];
        rows.push_back(n);
    }
    return rows;
}

// The piece's highest row of ink in columns [left, right); below the piece when it has none there.
int inkTop(const HamzaInk& st, int left, int right) {
    const auto rows = rowWidths(st, left, right);
    const auto first = std::find_if(rows.begin(), rows.end(), [](int n) { return n > 0; });
    return st.piece.y + static_cast<int>(first - rows.begin());
}

// The hamza over a lam-alif may sit in the notch between its arms, under the lam's top: a dot
// well over the baseline with no ink over it in its columns, the lam's arm rising past it on its
// right (the lam comes first, on the right).
bool notchedHamza(const PixelRect& dot, const std::vector<HamzaInk>& strokes, int baseline, int h) {
    if (dot.bottom() > baseline - h / 4) return false;
    const bool covered = std::any_of(strokes.begin(), strokes.end(),
                                     [&](const HamzaInk& st) { return inkTop(st, dot.x, dot.right()) < dot.y; });
    const bool lamArm = std::any_of(strokes.begin(), strokes.end(),
                                    [&](const HamzaInk& st) { return inkTop(st, dot.right(), dot.right() + h / 2) < dot.bottom(); });
    return !covered && lamArm;
}

// A hamza drawn onto the top of its alif (heavy or Kufi type): near the stroke's top a row
// narrows to a neck under a blob, the stroke as wide again under it and going on down a third
// of the line. A bare alif only tapers; a tooth ends on the baseline's stroke.
bool neckUnderTop(const HamzaInk& st, int left, int right, int h) {
    const auto rows = rowWidths(st, left, right);
    const auto n = static_cast<std::ptrdiff_t>(rows.size());
    const std::ptrdiff_t top = std::find_if(rows.begin(), rows.end(), [](int w) { return w > 0; }) - rows.begin();
    const std::ptrdiff_t blob = std::max(2, 9 * h / 20), span = std::max(2, h / 6);
    auto at = [&](std::ptrdiff_t i) { return rows.begin() + i; };
    for (std::ptrdiff_t r = top + 2; r <= top + blob && r + 1 + 2 * span <= n; ++r) {
        const int neck = *at(r);
        if (neck == 0 || std::find(at(r + 1), at(r + 1 + 2 * span), 0) != at(r + 1 + 2 * span)) continue;
        const int above = *std::max_element(at(top), at(r)), below = *std::max_element(at(r + 1), at(r + 1 + span));
        if (5 * neck <= 3 * above && 5 * neck <= 3 * below) return true;
    }
    return false;
}

// Dots (and hamzas) over and under the letters, as drawn.
struct Dots {
    int above = 0;
    int below = 0;
    bool operator==(const Dots&) const = default;
};

Dots dotsOf(char32_t c) {
    switch (c) {
    case 0x0628: case 0x062C: case 0x0625: return {0, 1};
    case 0x064A: return {0, 2};
    case 0x062A: case 0x0642: case 0x0629: return {2, 0};
    case 0x062B: case 0x0634: return {3, 0};
    case 0x062E: case 0x0630: case 0x0632: case 0x0636: case 0x0638: case 0x063A: case 0x0641: case 0x0646:
    case 0x0623: case 0x0622: case 0x0624: case 0x0626: return {1, 0};
    default: return {};
    }
}

Dots dotsOf(const std::vector<RecognizedWord>& words) {
    Dots d;
    for (const auto& w : words)
        for (char32_t c : text::codePoints(w.text)) d.above += dotsOf(c).above, d.below += dotsOf(c).below;
    return d;
}

// Whether the piece `p` of `m` is two dots run into one (a Naskh yeh's pair under the line): a
// piece half again as wide as tall whose top or bottom row still parts in two, or an inner row,
// beside a bridge row across most of its width that joins the dots (a hamza's open curve
// parts in two too, but no row of it spans the piece).
bool pairRunTogether(const ArabicIndicDigits::Mark& m, const PixelRect& p) {
    if (p.height < 3 || 2 * p.width < 3 * p.height || !m.box.contains(p) || m.ink.size() != static_cast<std::size_t>(m.box.area()))
        return false;
    auto inkAt = [&](int x, int y) { return m.ink[static_cast<std::size_t>((y - m.box.y) * m.box.width + x - m.box.x)] != 0; };
    bool innerParts = false, bridge = false;
    for (int y = p.y; y < p.bottom(); ++y) {
        int runs = 0, inked = 0;
        for (int x = p.x; x < p.right(); ++x) {
            if (inkAt(x, y) && (x == p.x || !inkAt(x - 1, y))) ++runs;
            inked += inkAt(x, y) ? 1 : 0;
        }
        const bool edgeRow = y == p.y || y == p.bottom() - 1;
        if (runs >= 2 && edgeRow) return true;
        innerParts = innerParts || runs >= 2;
        bridge = bridge || (runs == 1 && 4 * inked >= 3 * p.width);
    }
    return innerParts && bridge;
}

// The dots the ink shows: small pieces beside a letter's body, wholly over or under the
// baseline; two dots that touch make one piece twice as wide as tall, or, under the line, one
// whose outline still parts in two. Only those whose middle
// lies in `columns`, when given; there a piece too thin to show two dots' shape (small type
// draws one dot two pixels wide, one tall) counts as one.
Dots inkDots(const std::vector<ArabicIndicDigits::Mark>& marks, double glyphHeight, const std::optional<PixelRect>& columns = {}) {
    Dots d;
    if (marks.empty()) return d;
    const int baseline = ArabicWords::baselineOf(marks);
    // A dot of a letter's own, not a lone zero or stop: it shares columns with the letter's
    // body, or stands beside such a dot at its height, up to two dots' width off (the third of
    // three dots, the second of a pair in small type, cut a pixel or two thinner than its twin,
    // or a Kufi pair's outer dot, set wide).
    auto letterDot = [&](const PixelRect& p) {
        return std::any_of(marks.begin(), marks.end(), [&](const ArabicIndicDigits::Mark& n) {
            return n.pieces.size() >= 2 && std::any_of(n.pieces.begin(), n.pieces.end(), [&](const PixelRect& q) {
                       return isDot(q, glyphHeight) && std::abs(q.centerY() - p.centerY()) <= p.height &&
                              std::max(q.x - p.right(), p.x - q.right()) <= 2 * std::max(p.width, 2);
                   });
        });
    };
    for (const auto& m : marks)
        for (const auto& p : m.pieces) {
            if (!isDot(p, glyphHeight) || (m.pieces.size() < 2 && !letterDot(p))) continue;
            if (columns && (p.centerX() < columns->x || p.centerX() >= columns->right())) continue;
            const int n = p.width >= 2 * p.height && (!columns || p.height >= 3) ? 2 : 1;
            // Under the line no single dot stands three times as wide as tall: a yeh's pair
            // run into one in small type does.
            const bool pairBelow = p.height >= 2 && p.width >= 3 * p.height;
            if (p.y > baseline + 1) d.below += std::max(n, pairBelow || pairRunTogether(m, p) ? 2 : 1);
            else if (p.bottom() < baseline - 0.3 * glyphHeight) d.above += n;
        }
    return d;
}

bool endsInYehTail(char32_t c) { return c == 0x064A || c == 0x0649 || c == 0x0626; }

// A sin's or shin's teeth read for a row of tooth letters ("تتبع" as "سبع"): the one known word
// that two tooth letters in place of one sin or shin not ending its run make, with the ink's
// dots over and under the line (`drawn`). None where none does, or several.
std::optional<RecognizedWord> teethReadAsSin(const RecognizedWord& word, const Dots& drawn, const ArabicWords::Dictionary& isWord) {
    std::optional<RecognizedWord> found;
    for (const auto& run : letterRuns(word))
        for (std::size_t at = 0; at + 1 < run.size(); ++at) {
            const std::size_t k = run[at];
            const char32_t c = text::codePoints(word.symbols[k].text)[0];
            if (c != 0x0633 && c != 0x0634) continue;
            const auto letters = lettersOf(word, run);
            for (char32_t a : toothLetters)
                for (char32_t b : toothLetters) {
                    std::u32string joined = letters;
                    joined.replace(at, 1, std::u32string{a, b});
                    if (!isWord(text::fromCodePoints(joined))) continue;
                    RecognizedWord trial = word;
                    // The sin's box shared by the two, the first on the right.
                    const PixelRect box = word.symbols[k].box;
                    const int half = box.width / 2;
                    trial.symbols[k].text = text::fromCodePoints(std::u32string(1, a));
                    trial.symbols[k].box = {box.x + half, box.y, box.width - half, box.height};
                    auto second = trial.symbols[k];
                    second.text = text::fromCodePoints(std::u32string(1, b));
                    second.box = {box.x, box.y, half, box.height};
                    trial.symbols.insert(trial.symbols.begin() + static_cast<std::ptrdiff_t>(k + 1), second);
                    trial.rejoinText();
                    if (!(dotsOf({trial}) == drawn)) continue;
                    if (found) return std::nullopt;
                    found = std::move(trial);
                }
        }
    return found;
}

// Known words whose dots under the line are not the ink's under them ("قيل" drawn "قبل"): the
// one known word a dot change under the line makes of one of them, with the ink's dots there,
// takes its place. Vowel marks and hamzas stand over the line beside its dots, which makes the
// count there doubtful; under it only dots stand. Each word is judged by the ink in the columns
// only its box takes in, so a long line's other words do not blur the count.
std::optional<std::vector<RecognizedWord>> knownMendedBelow(std::vector<RecognizedWord> words,
                                                            const std::vector<ArabicIndicDigits::Mark>& ink,
                                                            double glyphHeight, const ArabicWords::Dictionary& isWord) {
    if (dotsOf(words) == inkDots(ink, glyphHeight)) return words;
    std::optional<std::pair<std::size_t, RecognizedWord>> mend;
    bool finalLetterChanged = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Columns another word's box takes in too are no one's: a neighbour's dots stand there.
        // A word's outer dots may stand a little past the engine's box for it.
        const int reach = std::max(2, static_cast<int>(glyphHeight / 8));
        const PixelRect wide{words[i].box.x - reach, words[i].box.y, words[i].box.width + 2 * reach, words[i].box.height};
        int left = wide.x, right = wide.right();
        for (std::size_t j = 0; j < words.size(); ++j) {
            if (j == i || words[j].box.columnOverlap(wide) <= 0) continue;
            if (words[j].box.centerX() < words[i].box.centerX()) left = std::max(left, words[j].box.right());
            else right = std::min(right, words[j].box.x);
        }
        if (right <= left) continue;
        const Dots drawn = inkDots(ink, glyphHeight, PixelRect{left, words[i].box.y, right - left, words[i].box.height});
        const int below = drawn.below;
        if (dotsOf({words[i]}).below == below) {
            if (dotsOf({words[i]}) == drawn) continue;
            if (auto teeth = teethReadAsSin(words[i], drawn, isWord)) {
                if (mend) return std::nullopt;
                mend.emplace(i, std::move(*teeth));
            }
            continue;
        }
        bool mendedOne = false;
        for (const auto& run : letterRuns(words[i]))
            for (std::size_t k : run) {
                const char32_t c = text::codePoints(words[i].symbols[k].text)[0];
                for (char32_t a : MarkedScriptWords::lookAlikesOf(c)) {
                    if (dotsOf(a).above != dotsOf(c).above) continue;
                    auto trial = words[i];
                    trial.symbols[k].text = text::fromCodePoints(std::u32string(1, a));
                    trial.rejoinText();
                    if (dotsOf({trial}).below != below || !isWord(text::fromCodePoints(lettersOf(trial, run)))) continue;
                    // A word's last letter is told by its shape as well: a yeh's tail is no beh's
                    // bowl. Where the count would make one the other, it is the count that is in
                    // doubt (small type runs a yeh's pair into one), and the label stays as read.
                    if (mend || (k == run.back() && endsInYehTail(c) != endsInYehTail(a))) return std::nullopt;
                    mend.emplace(i, std::move(trial));
                    mendedOne = true;
                }
            }
        // Dots shifted along a row of teeth ("تتبع" read "تبيع"): two letters changed, where the
        // word then shows the ink's dots over the line as well as under it. A final letter has no
        // tooth: its own shape tells it (a yeh's tail), and a mend of it, the ink's dots
        // miscounted ("التي" as "البت", a yeh's two dots run into one), is none.
        if (mendedOne) continue;
        for (const auto& run : letterRuns(words[i]))
            for (std::size_t x = 0; x < run.size(); ++x)
                for (std::size_t y = x + 1; y < run.size(); ++y) {
                    const char32_t c = text::codePoints(words[i].symbols[run[x]].text)[0];
                    const char32_t d = text::codePoints(words[i].symbols[run[y]].text)[0];
                    for (char32_t a : MarkedScriptWords::lookAlikesOf(c))
                        for (char32_t b : MarkedScriptWords::lookAlikesOf(d)) {
                            auto trial = words[i];
                            trial.symbols[run[x]].text = text::fromCodePoints(std::u32string(1, a));
                            trial.symbols[run[y]].text = text::fromCodePoints(std::u32string(1, b));
                            trial.rejoinText();
                            if (!(dotsOf({trial}) == drawn) || !isWord(text::fromCodePoints(lettersOf(trial, run)))) continue;
                            if (mend) return std::nullopt;
                            mend.emplace(i, std::move(trial));
                            finalLetterChanged = y + 1 == run.size();
                        }
                }
    }
    if (!mend || finalLetterChanged) return std::nullopt;
    words[mend->first] = std::move(mend->second);
    return words;
}

// A word whose middle lies in the run's columns.
bool middleInRun(const RecognizedWord& w, const TextRegion& run) {
    const double middle = w.box.centerX();
    return !w.box.empty() && middle >= run.box.x && middle < run.box.right();
}

} // namespace

int ArabicWords::baselineOf(const std::vector<ArabicIndicDigits::Mark>& marks) {
    int top = marks.front().box.y, bottom = marks.front().box.bottom();
    for (const auto& m : marks) top = std::min(top, m.box.y), bottom = std::max(bottom, m.box.bottom());
    std::vector<int> rows(static_cast<std::size_t>(bottom - top), 0);
    for (const auto& m : marks)
        for (int y = 0; y < m.box.height; ++y)
            for (int x = 0; x < m.box.width; ++x)
                rows[static_cast<std::size_t>(m.box.y - top + y)] += m.ink[static_cast<std::size_t>(y * m.box.width + x)];
    return top + static_cast<int>(std::max_element(rows.begin(), rows.end()) - rows.begin());
}

void ArabicWords::dropUnseenHamzas(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    for (auto& w : label) {
        for (auto& s : w.symbols) {
            const auto cps = text::codePoints(s.text);
            if (cps.size() != 1 || (cps[0] != hamzaAbove && cps[0] != hamzaBelow)) continue;
            const int h = w.box.height;
            const int reach = h / 4;
            const PixelRect area{w.box.x - reach, w.box.y - h / 2, w.box.width + 2 * reach, 2 * h};
            const auto ink = ArabicIndicDigits::marks(gray, area);
            if (ink.empty()) continue;
            // The engine's box for an alif may stand a stroke off its ink (beside a lam-alif):
            // the ink within reach of it on either side is the alif's.
            const int left = s.box.x - reach, right = s.box.right() + reach;
            std::vector<PixelRect> near;
            std::vector<HamzaInk> strokes;
            for (const auto& m : ink)
                for (const auto& p : m.pieces) {
                    if (p.right() <= left || p.x >= right) continue;
                    // A rule over or under the word (a button's edge) is no letter.
                    if (p.width > h && 6 * p.height < p.width) continue;
                    near.push_back(p);
                    if (!isDot(p, h)) strokes.push_back(pieceInk(m, p));
                }
            // Over the alif: a small piece no lower than the top of the letters' ink there, or
            // one joined to the top of a stroke by a neck; under it: a small piece wholly
            // under the baseline.
            int top = w.box.bottom();
            for (const auto& st : strokes) top = std::min(top, inkTop(st, left, right));
            // The densest row may be a tail under the line (a Naskh yeh's): a hamza under the
            // alif lies under the alif's own foot.
            const PixelRect* stroke = nullptr;
            for (const auto& p : near)
                if (!isDot(p, h) && p.columnOverlap(s.box) > 0 && (!stroke || p.columnOverlap(s.box) > stroke->columnOverlap(s.box)))
                    stroke = &p;
            const int baseline = baselineOf(ink), slack = h / 8;
            const bool afterLam = &s != &w.symbols.front() && text::codePoints((&s - 1)->text) == std::u32string(1, lamLetter);
            const bool seen = std::any_of(near.begin(), near.end(), [&](const PixelRect& p) {
                // Heavy type joins the hamza under an alif to its letter: the letter then
                // reaches far under the baseline, which an alif does not.
                const bool joined = p.columnOverlap(s.box) >= -reach;
                if (cps[0] == hamzaBelow && !isDot(p, h) && joined && p.bottom() >= baseline + h / 5)
                    return true;
                if (!isDot(p, h)) return false;
                if (cps[0] == hamzaAbove && afterLam && notchedHamza(p, strokes, baseline, h)) return true;
                if (cps[0] == hamzaAbove) return p.bottom() <= top + slack;
                return p.y > baseline + 1 || (stroke && p.y >= stroke->bottom() && p.columnOverlap(*stroke) > 0);
            }) || (cps[0] == hamzaAbove && std::any_of(strokes.begin(), strokes.end(), [&](const HamzaInk& st) {
                return inkTop(st, left, right) <= top + slack && neckUnderTop(st, left, right, h);
            }));
            if (seen) continue;
            const std::string withHamza = w.text;
            const std::string hamza = s.text;
            s.text = text::fromCodePoints(std::u32string(1, alif));
            w.rejoinText();
            if (isWord(withHamza) && !isWord(w.text)) {
                s.text = hamza;
                w.rejoinText();
            }
        }
    }
}

bool ArabicWords::mayBeMisreadArabic(const std::vector<RecognizedWord>& words) {
    if (words.empty() || !any(words, ScriptText::isLatinLetter) || any(words, ScriptText::isArabicLetter)) return false;
    const bool digit = any(words, [](char32_t c) { return u_isdigit(static_cast<UChar32>(c)) != 0; });
    const bool doubted = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return w.confidence < 0.8f; });
    return !digit && doubted;
}

bool ArabicWords::latinWithoutArabicWord(const std::vector<RecognizedWord>& words) {
    const bool latin = any(words, [](char32_t c) { return ScriptText::isLatinLetter(c) || (c >= U'0' && c <= U'9'); });
    return latin && std::none_of(words.begin(), words.end(), [](const RecognizedWord& w) { return !letterRuns(w).empty(); });
}

bool ArabicWords::mayBeArabicReadAsFigures(const std::vector<RecognizedWord>& words) {
    const bool figure = any(words, [](char32_t c) { return c >= U'0' && c <= U'9'; });
    const bool doubted = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return w.confidence < 0.8f; });
    return figure && doubted && latinWithoutArabicWord(words);
}

bool ArabicWords::surerArabic(const std::vector<RecognizedWord>& arabic, const std::vector<RecognizedWord>& first,
                              const Dictionary& isWord) {
    auto mean = [](const std::vector<RecognizedWord>& words) {
        double sum = 0;
        for (const auto& w : words) sum += w.confidence;
        return words.empty() ? 0.0 : sum / static_cast<double>(words.size());
    };
    const bool words = std::any_of(arabic.begin(), arabic.end(), [](const RecognizedWord& w) { return !letterRuns(w).empty(); });
    return words && allKnownArabic(arabic, isWord) && mean(arabic) > mean(first);
}

bool ArabicWords::looksArabic(const std::vector<ArabicIndicDigits::Mark>& marks, double glyphHeight) {
    return glyphHeight > 0 && inkDots(marks, glyphHeight).below > 0;
}

std::optional<std::vector<RecognizedWord>> ArabicWords::mendedByDots(std::vector<RecognizedWord> words,
                                                                     const std::vector<ArabicIndicDigits::Mark>& ink,
                                                                     double glyphHeight, const Dictionary& isWord) {
    if (!any(words, ScriptText::isArabicLetter)) return std::nullopt;
    const Dots drawn = inkDots(ink, glyphHeight);
    // One unknown word at most: the ink's dots are the line's, so they check one mend only.
    std::optional<std::pair<std::size_t, std::vector<std::size_t>>> unknown;
    for (std::size_t i = 0; i < words.size(); ++i)
        for (const auto& run : letterRuns(words[i])) {
            if (isWord(text::fromCodePoints(lettersOf(words[i], run)))) continue;
            if (unknown) return std::nullopt;
            unknown.emplace(i, run);
        }
    if (!unknown) return knownMendedBelow(std::move(words), ink, glyphHeight, isWord);
    const auto& run = unknown->second;
    // The mended letters into the word's symbols, one for one, or with the dropped letter's
    // symbol gone.
    auto put = [&](RecognizedWord& w, const std::u32string& letters) {
        // A tooth come back shares the box of the letter it ran into, the first on the right.
        if (letters.size() > run.size()) {
            std::size_t at = 0;
            while (at < run.size() && text::codePoints(w.symbols[run[at]].text)[0] == letters[at]) ++at;
            const std::size_t into = run[std::min(at, run.size() - 1)];
            const PixelRect box = w.symbols[into].box;
            const int half = box.width / 2;
            auto added = w.symbols[into];
            w.symbols[into].box = {box.x + half, box.y, box.width - half, box.height};
            added.box = {box.x, box.y, half, box.height};
            w.symbols.insert(w.symbols.begin() + static_cast<std::ptrdiff_t>(into + 1), added);
            for (std::size_t k = 0; k < letters.size(); ++k)
                w.symbols[run.front() + k].text = text::fromCodePoints(std::u32string(1, letters[k]));
            w.rejoinText();
            return;
        }
        std::size_t dropped = run.size();
        if (letters.size() < run.size()) {
            dropped = 0;
            while (dropped < letters.size() && text::codePoints(w.symbols[run[dropped]].text)[0] == letters[dropped]) ++dropped;
        }
        for (std::size_t k = 0, l = 0; k < run.size(); ++k)
            if (k != dropped) w.symbols[run[k]].text = text::fromCodePoints(std::u32string(1, letters[l++]));
        if (dropped < run.size()) w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(run[dropped]));
        w.rejoinText();
    };
    const auto mended = mendedWord(lettersOf(words[unknown->first], run), [&](const std::string& candidate) {
        if (!isWord(candidate)) return false;
        auto trial = words;
        put(trial[unknown->first], text::codePoints(candidate));
        return dotsOf(trial) == drawn;
    });
    if (!mended) return std::nullopt;
    put(words[unknown->first], *mended);
    return words;
}

std::vector<TextRegion> ArabicWords::unreadBesideWords(const TextRegion& region, const std::vector<RecognizedWord>& words) {
    std::vector<PixelRect> glyphs = region.glyphs;
    std::sort(glyphs.begin(), glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    auto covered = [&](const PixelRect& g) {
        return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) { return 2 * g.columnOverlap(w.box) >= g.width; });
    };
    std::vector<TextRegion> out;
    if (words.empty()) return out;
    TextRegion run;
    auto close = [&] {
        if (run.glyphs.empty()) return;
        if (run.box.width >= region.glyphHeight) {
            run.glyphHeight = region.glyphHeight;
            out.push_back(run);
        }
        run = {};
    };
    for (const auto& g : glyphs) {
        if (covered(g)) {
            close();
            continue;
        }
        run.glyphs.push_back(g);
        run.box = run.box.united(g);
    }
    close();
    return out;
}

void ArabicWords::dropFiguresOnWordEdges(std::vector<RecognizedWord>& read, const std::vector<RecognizedWord>& words) {
    std::erase_if(read, [&](const RecognizedWord& r) {
        const auto cps = text::codePoints(r.text);
        return cps.size() == 1 && ArabicIndicDigits::isDigit(cps[0]) && std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
                   return any({w}, ScriptText::isArabicLetter) && w.box.columnOverlap(r.box) >= 0;
               });
    });
}

bool ArabicWords::readAgain(const TextRegion& run, const std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& read) {
    std::string letters;
    for (const auto& w : read) letters += w.text;
    if (letters.empty()) return false;
    return std::any_of(words.begin(), words.end(),
                       [&](const RecognizedWord& w) { return middleInRun(w, run) && w.text.find(letters) != std::string::npos; });
}

void ArabicWords::dropRepeatedWords(std::vector<RecognizedWord>& read, const std::vector<RecognizedWord>& words,
                                    std::size_t except) {
    std::erase_if(read, [&](const RecognizedWord& r) {
        for (std::size_t k = 0; k < words.size(); ++k)
            if (k != except && words[k].text == r.text &&
                2 * r.box.columnsShared(words[k].box) > std::min(r.box.width, words[k].box.width))
                return true;
        return false;
    });
}

void ArabicWords::dropScrapsOverRun(const TextRegion& run, std::vector<RecognizedWord>& words, const Dictionary& isWord) {
    std::erase_if(words, [&](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        const bool figure = std::any_of(cps.begin(), cps.end(), [](char32_t c) { return u_isdigit(static_cast<UChar32>(c)); });
        return middleInRun(w, run) && !figure && !allKnownArabic({w}, isWord);
    });
}

std::vector<std::pair<std::size_t, TextRegion>> ArabicWords::doubtedLatinWords(const TextRegion& region,
                                                                               const std::vector<RecognizedWord>& words) {
    std::vector<std::pair<std::size_t, TextRegion>> out;
    // A label of one such word alone (a button's "غفوة" as "beni") is Arabic ink as surely.
    const bool loneSmallWord = words.size() == 1 && smallLatinLettersOnly(words[0].text) && !LatinUnits::isUnit(words[0].text, true);
    if (!loneSmallWord && !any(words, ScriptText::isArabicLetter)) return out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::vector<RecognizedWord> one{words[i]};
        // These lines write Latin as codes of capitals and figures, and as units: small letters
        // besides, alone or three or more after a capital or one before a figure, are Arabic ink,
        // however sure the engine ("جاهز" as "jal", "يومًا" as "Logs", "تبقى" as "a3").
        // A piece of a word read as small Latin letters beside another such piece is left to be
        // read whole with it.
        const bool pieceBeside = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            const int gap = std::max(w.box.x - words[i].box.right(), words[i].box.x - w.box.right());
            const auto cps = text::codePoints(w.text);
            return &w != &words[i] && gap < region.glyphHeight &&
                   std::any_of(cps.begin(), cps.end(), [](char32_t c) { return c >= U'a' && c <= U'z'; });
        });
        // Beside Arabic words, a capital before one small letter is as sure a sign.
        const bool small = (smallLatinLettersOnly(words[i].text, 1) && !LatinUnits::isUnit(words[i].text, true)) ||
                           (smallLetterBeforeFigure(words[i].text) && !pieceBeside);
        if (!small && !mayBeMisreadArabic(one)) continue;
        if (auto part = glyphsUnder(region, words[i].box)) out.emplace_back(i, std::move(*part));
    }
    return out;
}

std::optional<TextRegion> ArabicWords::glyphsUnder(const TextRegion& region, const PixelRect& columns) {
    TextRegion part;
    for (const auto& g : region.glyphs)
        if (2 * g.columnsShared(columns) >= g.width) part.glyphs.push_back(g), part.box = part.box.united(g);
    if (part.glyphs.empty()) return std::nullopt;
    part.glyphHeight = region.glyphHeight;
    return part;
}

void ArabicWords::keepToInk(const TextRegion& region, std::vector<RecognizedWord>& words) {
    std::erase_if(words, [&](const RecognizedWord& w) {
        return !text::hasLetterOrDigit(w.text) && std::none_of(region.glyphs.begin(), region.glyphs.end(), [&](const PixelRect& g) {
            return g.columnOverlap(w.box) > 0;
        });
    });
    auto middle = [](const RecognizedWord& w) {
        std::vector<int> centres;
        for (const auto& s : w.symbols) centres.push_back(s.box.centerX());
        std::nth_element(centres.begin(), centres.begin() + static_cast<std::ptrdiff_t>(centres.size() / 2), centres.end());
        return centres[centres.size() / 2];
    };
    for (auto& right : words)
        for (auto& left : words) {
            if (&right == &left || right.symbols.empty() || left.symbols.empty() || middle(right) <= middle(left)) continue;
            bool cut = false;
            for (auto& s : right.symbols)
                for (auto& t : left.symbols) {
                    if (s.box.columnOverlap(t.box) <= 0) continue;
                    // The wider of the two strayed: it keeps the columns on its word's side.
                    if (s.box.width > t.box.width && t.box.right() < s.box.right())
                        s.box = {t.box.right(), s.box.y, s.box.right() - t.box.right(), s.box.height};
                    else if (t.box.width > s.box.width && s.box.x > t.box.x)
                        t.box.width = s.box.x - t.box.x;
                    else
                        continue;
                    cut = true;
                }
            // The words' rows stay as fitted to the ink; only their columns follow the symbols.
            if (cut)
                for (auto* w : {&right, &left}) {
                    PixelRect columns;
                    for (const auto& s : w->symbols) columns = columns.united(s.box);
                    w->box = {columns.x, w->box.y, columns.width, w->box.height};
                }
        }
}

void ArabicWords::restorePunctuation(std::vector<RecognizedWord>& words) {
    static const std::vector<std::pair<std::string, std::string>> forms = {
        {",", "\u060C"}, {";", "\u061B"}, {"?", "\u061F"}};
    for (auto& w : words) {
        bool changed = false;
        for (std::size_t i = 1; i < w.symbols.size(); ++i) {
            const auto before = text::codePoints(w.symbols[i - 1].text);
            if (before.empty() || !ScriptText::isArabicLetter(before.back())) continue;
            for (const auto& [latin, arabic] : forms)
                if (w.symbols[i].text == latin) w.symbols[i].text = arabic, changed = true;
        }
        // Arabic quotes open with "«" and close with "»", the side of the word telling which;
        // beside Latin figures the engine takes the closing one for the opening one.
        const std::size_t n = w.symbols.size();
        auto guillemet = [](const std::string& t) { return t == "\u00AB" || t == "\u00BB"; };
        if (n >= 2 && guillemet(w.symbols.front().text) && text::hasLetterOrDigit(w.symbols[1].text) && w.symbols.front().text != "\u00AB")
            w.symbols.front().text = "\u00AB", changed = true;
        if (n >= 2 && guillemet(w.symbols.back().text) && text::hasLetterOrDigit(w.symbols[n - 2].text) && w.symbols.back().text != "\u00BB")
            w.symbols.back().text = "\u00BB", changed = true;
        if (changed) w.rejoinText();
    }
}

void ArabicWords::restoreCommas(std::vector<RecognizedWord>& words, double glyphHeight, Pix* gray) {
    if (!gray || glyphHeight <= 0 || !any(words, ScriptText::isArabicLetter)) return;
    const double h = glyphHeight;
    PixelRect line;
    for (const auto& w : words) line = line.united(w.box);
    const int pad = static_cast<int>(h / 3);
    const auto marks = ArabicIndicDigits::marks(gray, {line.x - pad, line.y - pad, line.width + 2 * pad, line.height + 2 * pad});
    if (marks.empty()) return;
    const int baseline = baselineOf(marks);
    auto isStop = [](const std::string& t) { return t == "." || t == "," || t == "\u060C"; };
    for (std::size_t m = 0; m < marks.size(); ++m) {
        const auto& mark = marks[m];
        const PixelRect& box = mark.box;
        if (mark.pieces.size() != 1 || box.height < 0.2 * h || box.height > 0.6 * h || 100 * box.height < 115 * box.width ||
            std::abs(box.bottom() - baseline) > 0.2 * h)
            continue;
        // The head at the foot: more ink in the lower half than in the upper, where a Latin
        // comma hangs its tail. Kufi's comma is a squatter wedge, its ink even across its halves:
        // where the engine read a stop, such a wedge a quarter of the letters' height tall is the
        // comma too (a stop stands smaller and square).
        int upper = 0, lower = 0;
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x)
                (2 * y < box.height ? upper : lower) += mark.ink[static_cast<std::size_t>(y * box.width + x)];
        const bool headAtFoot = lower > upper && 10 * box.height >= 13 * box.width;
        const bool wedge = 10 * lower >= 9 * upper && box.height >= 0.25 * h;
        if (!(headAtFoot || wedge) || box.y > baseline - 0.1 * h) continue;
        // Hugging the word on its right, a space off the ink on its left.
        int left = INT_MIN, right = INT_MAX;
        for (std::size_t k = 0; k < marks.size(); ++k) {
            if (k == m) continue;
            if (marks[k].box.right() <= box.x) left = std::max(left, marks[k].box.right());
            if (marks[k].box.x >= box.right()) right = std::min(right, marks[k].box.x);
        }
        if (right == INT_MAX || right - box.right() > 0.35 * h || (left != INT_MIN && box.x - left < 0.25 * h)) continue;
        // The word it ends: the nearest on its right.
        RecognizedWord* owner = nullptr;
        for (auto& w : words)
            if (w.box.x >= box.centerX() && text::hasLetterOrDigit(w.text) && (!owner || w.box.x < owner->box.x)) owner = &w;
        RecognizedSymbol* read = nullptr;
        RecognizedWord* readIn = nullptr;
        bool letterOver = false;
        for (auto& w : words)
            for (auto& s : w.symbols) {
                if (s.box.columnOverlap(box) <= 0 || std::min(s.box.bottom(), box.bottom()) <= std::max(s.box.y, box.y)) continue;
                if (isStop(s.text)) read = &s, readIn = &w;
                else if (s.box.centerX() >= box.x && s.box.centerX() < box.right()) letterOver = true;
            }
        if (read) {
            read->text = "\u060C";
            readIn->rejoinText();
            continue;
        }
        if (!headAtFoot || letterOver || !owner || owner->box.x - box.right() > 0.35 * h) continue;
        owner->symbols.emplace_back("\u060C", box, 0.9f);
        owner->rejoinText();
        owner->box = owner->box.united(box);
    }
}

bool ArabicWords::allKnownArabic(const std::vector<RecognizedWord>& words, const Dictionary& isWord) {
    if (!any(words, ScriptText::isArabicLetter)) return false;
    return std::all_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
        const auto runs = letterRuns(w);
        return std::all_of(runs.begin(), runs.end(), [&](const auto& run) { return isWord(text::fromCodePoints(lettersOf(w, run))); });
    });
}

bool ArabicWords::hasDotsUnder(char32_t c) { return dotsOf(c).below > 0; }

bool ArabicWords::joinsNoNext(char32_t c) {
    switch (c) {
    case 0x0622: case 0x0623: case 0x0625: case 0x0627: case 0x062F: case 0x0630: case 0x0631: case 0x0632:
    case 0x0648: case 0x0624: return true;
    default: return false;
    }
}

bool ArabicWords::lettersOnly(const std::u32string& cps, std::size_t least) {
    return cps.size() >= std::max<std::size_t>(least, 1) && std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetter);
}

bool ArabicWords::lettersAndMarksOnly(const std::u32string& cps) {
    return std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetterOrMark);
}

std::size_t ArabicWords::arabicLetters(const std::vector<RecognizedWord>& words) {
    std::size_t n = 0;
    for (const auto& w : words) {
        const auto cps = text::codePoints(w.text);
        n += static_cast<std::size_t>(std::count_if(cps.begin(), cps.end(), ScriptText::isArabicLetter));
    }
    return n;
}

} // namespace kelvora
