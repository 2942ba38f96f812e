#include "vision/text/MarkedScriptWords.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <map>
#include <optional>

#include "support/Text.h"
#include "vision/text/ScriptText.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

bool onlyMarks(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && std::all_of(cps.begin(), cps.end(), [](char32_t c) {
        return u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK;
    });
}

// `b` joined after (or, `before`, ahead of) `a`.
void join(RecognizedWord& a, RecognizedWord b, bool before = false) {
    const auto na = static_cast<float>(a.symbols.size()), nb = static_cast<float>(b.symbols.size());
    a.confidence = na + nb > 0 ? (a.confidence * na + b.confidence * nb) / (na + nb) : a.confidence;
    a.box = a.box.united(b.box);
    auto at = before ? a.symbols.begin() : a.symbols.end();
    a.symbols.insert(at, std::make_move_iterator(b.symbols.begin()), std::make_move_iterator(b.symbols.end()));
    a.text = before ? b.text + a.text : a.text + b.text;
}

bool isThai(char32_t c) { return (c >= 0x0E01 && c <= 0x0E3A) || (c >= 0x0E40 && c <= 0x0E4E); }
bool isLowerMark(char32_t c) { return c >= 0x0E38 && c <= 0x0E3A; }

// Glyphs the engine takes for one another: Thai letters that differ by a loop, a tail or a notch,
// the Thai vowels over the line (small strokes and hooks, one read as another in a looped face),
// Arabic letters that differ only by their dots, and ghain and feh, one dot over a like small
// loop where they join letters on both sides.
const std::vector<std::u32string>& lookAlikes() {
    static const std::vector<std::u32string> groups = {
        U"\u0E01\u0E04", U"\u0E0A\u0E0B", U"\u0E14\u0E15", U"\u0E1A\u0E1B", U"\u0E1C\u0E1D", U"\u0E1E\u0E1F",
        U"\u0E31\u0E47\u0E34\u0E35\u0E36\u0E37",
        U"\u0628\u062A\u062B\u0646\u064A", U"\u062C\u062D\u062E", U"\u062F\u0630", U"\u0631\u0632",
        U"\u0633\u0634", U"\u0635\u0636", U"\u0637\u0638", U"\u0639\u063A", U"\u0641\u0642", U"\u0647\u0629",
        U"\u063A\u0641",
    };
    return groups;
}

// The other letters of every group that holds `c`. An alif maqsura is a final yeh whose dots
// the engine missed; the other way round the ink's dots would only be guessed lost.
std::u32string alternativesOf(char32_t c) {
    std::u32string others;
    for (const auto& g : lookAlikes())
        if (g.find(c) != std::u32string::npos)
            for (char32_t o : g)
                if (o != c && others.find(o) == std::u32string::npos) others += o;
    if (c == 0x0649) others += 0x064A;
    return others;
}

// Characters of a run not inside a dictionary word of two or more characters: for a Thai run
// at the best cut into words, for an Arabic word the whole word or nothing.
class Coverage {
public:
    explicit Coverage(const MarkedScriptWords::Dictionary& isWord) : isWord_(isWord) {}

    std::size_t uncovered(const std::u32string& s, bool thai) { return fit(s, thai).first; }

    // Characters outside dictionary words, then the number of words, at the cut into words
    // that leaves the fewest of both (a run read right holds few, long words).
    std::pair<std::size_t, std::size_t> fit(const std::u32string& s, bool thai) {
        if (!thai) return known(s) ? std::pair<std::size_t, std::size_t>{0, 1} : std::pair<std::size_t, std::size_t>{s.size(), 0};
        constexpr std::size_t longest = 24;
        std::vector<std::pair<std::size_t, std::size_t>> best(s.size() + 1, {0, 0});
        for (std::size_t i = 1; i <= s.size(); ++i) {
            best[i] = {best[i - 1].first + 1, best[i - 1].second};
            for (std::size_t j = i >= longest ? i - longest : 0; j + 2 <= i; ++j) {
                const std::pair<std::size_t, std::size_t> cut{best[j].first, best[j].second + 1};
                if (cut < best[i] && known(s.substr(j, i - j))) best[i] = cut;
            }
        }
        return best[s.size()];
    }

private:
    bool known(const std::u32string& word) {
        const auto it = memo_.find(word);
        if (it != memo_.end()) return it->second;
        // The engine spells sara am as nikhahit and sara aa; the dictionary may hold either form.
        std::u32string composed;
        for (std::size_t k = 0; k < word.size(); ++k) {
            const bool am = word[k] == U'\u0E4D' && k + 1 < word.size() && word[k + 1] == U'\u0E32';
            composed += am ? U'\u0E33' : word[k];
            k += am;
        }
        return memo_[word] = isWord_(text::fromCodePoints(word)) || (composed != word && isWord_(text::fromCodePoints(composed)));
    }

    const MarkedScriptWords::Dictionary& isWord_;
    std::map<std::u32string, bool> memo_;
};

struct SymbolPlace {
    std::size_t word;
    std::size_t symbol;
};

long overlap(const PixelRect& a, const PixelRect& b) { return a.intersected(b).area(); }

// The engine sometimes reads a second consonant out of the ink of one ("ณ" as "ญณ"): a Thai
// consonant whose box lies mostly over a glyph that another consonant of the run covers more.
std::vector<bool> strayConsonants(const std::vector<RecognizedWord>& label, const std::vector<SymbolPlace>& places,
                                  const std::vector<PixelRect>& glyphs) {
    auto symbol = [&](const SymbolPlace& p) -> const RecognizedSymbol& { return label[p.word].symbols[p.symbol]; };
    auto inkOf = [&](const PixelRect& box) -> std::optional<std::size_t> {
        std::optional<std::size_t> best;
        long most = 0;
        for (std::size_t g = 0; g < glyphs.size(); ++g)
            if (const long o = overlap(box, glyphs[g]); o > most) best = g, most = o;
        return best;
    };
    std::vector<bool> stray(places.size(), false);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto& mineSymbol = symbol(places[i]);
        const auto c = text::codePoints(mineSymbol.text);
        const auto ink = inkOf(mineSymbol.box);
        if (c.size() != 1 || !thai::isConsonant(c[0]) || !ink) continue;
        const long mine = overlap(mineSymbol.box, glyphs[*ink]);
        for (std::size_t k = 0; k < places.size() && !stray[i]; ++k) {
            if (k == i) continue;
            const auto& other = symbol(places[k]);
            const auto oc = text::codePoints(other.text);
            stray[i] = oc.size() == 1 && thai::isConsonant(oc[0]) && inkOf(other.box) == ink &&
                       overlap(other.box, glyphs[*ink]) > mine;
            // The engine's boxes stray too: either may be the one read out of the other's ink.
            if (stray[i]) stray[k] = true;
        }
    }
    return stray;
}

// Edits one run of single-character symbols: at most two changes, each the one that covers
// the most characters more.
void mendRun(std::vector<RecognizedWord>& label, const std::vector<SymbolPlace>& places, const std::vector<PixelRect>& glyphs,
             Coverage& coverage, bool thai, bool mayHoldStrays) {
    std::u32string run;
    for (const auto& p : places) run += text::codePoints(label[p.word].symbols[p.symbol].text);
    const std::vector<bool> stray =
        thai && mayHoldStrays ? strayConsonants(label, places, glyphs) : std::vector<bool>(places.size(), false);
    std::vector<std::optional<char32_t>> edits(places.size());  // a new character, or 0 to drop
    for (int round = 0; round < 2; ++round) {
        const std::size_t before = coverage.uncovered(run, thai);
        if (before == 0) break;
        std::size_t bestGain = 0, bestAt = 0;
        char32_t bestChar = 0;
        for (std::size_t i = 0, at = 0; i < places.size(); ++i) {
            if (edits[i] && *edits[i] == 0) continue;
            const char32_t c = run[at];
            for (char32_t other : alternativesOf(c)) {
                std::u32string changed = run;
                changed[at] = other;
                const std::size_t after = coverage.uncovered(changed, thai);
                if (after + 2 <= before && before - after > bestGain) bestGain = before - after, bestAt = i, bestChar = other;
            }
            // A stray consonant goes where the run reads better without it.
            if (stray[i]) {
                std::u32string shorter = run;
                shorter.erase(at, 1);
                const std::size_t after = coverage.uncovered(shorter, thai);
                if (after < before && before - after > bestGain) bestGain = before - after, bestAt = i, bestChar = 0;
            }
            ++at;
        }
        if (bestGain == 0) break;
        edits[bestAt] = bestChar;
        std::size_t at = 0;
        for (std::size_t i = 0; i < bestAt; ++i) at += edits[i] && *edits[i] == 0 ? 0 : 1;
        if (bestChar == 0) run.erase(at, 1);
        else run[at] = bestChar;
    }
    // A glyph the engine itself nearly read as another letter takes that letter where the run
    // then cuts into dictionary words better: fewer characters outside them, or fewer words. A
    // mark above the line and one below it may be read as one ("ครู่" as "คร่" or "ครู"): the
    // run may then hold both, the lower first.
    std::vector<bool> both(places.size(), false);
    if (thai) {
        std::size_t added = 0;
        for (std::size_t i = 0, at = 0; i < places.size(); ++i) {
            if (edits[i] && *edits[i] == 0) continue;
            const std::size_t here = added + at++;
            if (edits[i]) continue;
            const auto& symbol = label[places[i].word].symbols[places[i].symbol];
            const auto other = text::codePoints(symbol.alternative);
            if (other.size() != 1 || !isThai(other[0]) || symbol.alternativeShare < 0.5f ||
                onlyMarks(symbol.alternative) != onlyMarks(symbol.text))
                continue;
            std::u32string changed = run;
            changed[here] = other[0];
            const auto asRead = coverage.fit(run, true);
            auto best = asRead;
            if (const auto fit = coverage.fit(changed, true); fit < best) best = fit, edits[i] = other[0];
            // Marks of the two places look nothing alike: taken for one another, both are there.
            if (onlyMarks(symbol.alternative) && isLowerMark(other[0]) != isLowerMark(run[here])) {
                std::u32string together = run;
                together.insert(isLowerMark(other[0]) ? here : here + 1, 1, other[0]);
                if (const auto fit = coverage.fit(together, true); fit < asRead && !(best < fit)) {
                    changed = together, edits[i] = other[0], both[i] = true;
                    ++added;
                }
            }
            if (edits[i]) run = changed;
        }
    }
    // Dropped symbols go last to first so the places stay valid.
    for (std::size_t i = places.size(); i-- > 0;) {
        if (!edits[i]) continue;
        auto& symbols = label[places[i].word].symbols;
        if (*edits[i] == 0) {
            symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(places[i].symbol));
            continue;
        }
        auto& reading = symbols[places[i].symbol].text;
        const std::string edit = text::fromCodePoints(std::u32string(1, *edits[i]));
        reading = !both[i] ? edit : isLowerMark(*edits[i]) ? edit + reading : reading + edit;
    }
}

struct Run {
    std::vector<SymbolPlace> places;
    bool thai = false;
};

// Runs: Thai symbols across the label's words (the script sets no spaces), Arabic letters
// within one word.
std::vector<Run> runsOf(const std::vector<RecognizedWord>& label) {
    std::vector<Run> runs(1);
    for (std::size_t w = 0; w < label.size(); ++w) {
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) {
            const auto cps = text::codePoints(label[w].symbols[s].text);
            const bool thai = cps.size() == 1 && isThai(cps[0]);
            const bool arabic = cps.size() == 1 && ScriptText::isArabicLetter(cps[0]);
            if ((!thai && !arabic) || (!runs.back().places.empty() && runs.back().thai != thai)) runs.emplace_back();
            if (!thai && !arabic) continue;
            runs.back().places.push_back({w, s});
            runs.back().thai = thai;
        }
        if (!runs.back().thai) runs.emplace_back();
    }
    std::erase_if(runs, [](const Run& r) { return r.places.empty(); });
    return runs;
}

// Whether the Thai run `run` of `words` is closed by a stop, as an abbreviation's letters are.
bool closedByStop(const std::vector<RecognizedWord>& words, const Run& run) {
    if (!run.thai || run.places.empty()) return false;
    const auto [w, s] = run.places.back();
    const auto& symbols = words[w].symbols;
    const RecognizedSymbol* next = s + 1 < symbols.size() ? &symbols[s + 1]
                                   : w + 1 < words.size() && !words[w + 1].symbols.empty() ? &words[w + 1].symbols.front()
                                                                                           : nullptr;
    return next && next->text == ".";
}

} // namespace

std::vector<RecognizedWord> MarkedScriptWords::withMarksAttached(std::vector<RecognizedWord> words) {
    std::vector<RecognizedWord> out;
    for (auto& w : words) {
        if (onlyMarks(w.text) && !out.empty() && out.back().line == w.line) join(out.back(), std::move(w));
        else out.push_back(std::move(w));
    }
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (onlyMarks(out[i].text) && out[i + 1].line == out[i].line) {
            join(out[i + 1], std::move(out[i]), true);
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        }
    return out;
}

void MarkedScriptWords::mendWithDictionary(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                                           const Dictionary& isWord, Pix* gray) {
    Coverage coverage(isWord);
    const auto runs = runsOf(label);
    // Where the ink shows a letter for each one read, none was read out of another's ink.
    const bool mayHoldStrays = !gray || !ThaiGlyphShapes::inkHoldsEveryLetter(label, gray);
    // Last run first: dropping a symbol then leaves the places of the earlier runs as they are.
    for (std::size_t r = runs.size(); r-- > 0;)
        // Two letters closed by a stop are an abbreviation's ("พฤ.", "อา."), in no word: a swap
        // would spell one of them.
        if (runs[r].places.size() >= 2 && !(runs[r].places.size() == 2 && closedByStop(label, runs[r])))
            mendRun(label, runs[r].places, glyphs, coverage, runs[r].thai, mayHoldStrays);
    for (auto& w : label) w.rejoinText();
    label.erase(std::remove_if(label.begin(), label.end(), [](const RecognizedWord& w) { return w.symbols.empty(); }),
                label.end());
}

bool MarkedScriptWords::isOnlyMarks(const std::string& text) { return onlyMarks(text); }

std::u32string MarkedScriptWords::lookAlikesOf(char32_t c) { return alternativesOf(c); }

bool MarkedScriptWords::anyMarkedLetter(const std::vector<RecognizedWord>& words) { return !runsOf(words).empty(); }

double MarkedScriptWords::knownShare(const std::vector<RecognizedWord>& words, const Dictionary& isWord) {
    Coverage coverage(isWord);
    std::size_t total = 0, uncovered = 0;
    for (const auto& run : runsOf(words)) {
        if (run.places.size() < 2) continue;  // a lone letter (an abbreviation's) is no word
        std::u32string text;
        for (const auto& p : run.places) text += text::codePoints(words[p.word].symbols[p.symbol].text);
        total += text.size();
        uncovered += coverage.uncovered(text, run.thai);
    }
    return total == 0 ? 1.0 : 1.0 - static_cast<double>(uncovered) / static_cast<double>(total);
}

std::pair<std::size_t, std::size_t> MarkedScriptWords::dictionaryFit(const std::vector<RecognizedWord>& words,
                                                                     const Dictionary& isWord) {
    Coverage coverage(isWord);
    std::pair<std::size_t, std::size_t> total{0, 0};
    for (const auto& run : runsOf(words)) {
        std::u32string text;
        for (const auto& p : run.places) text += text::codePoints(words[p.word].symbols[p.symbol].text);
        const auto fit = coverage.fit(text, run.thai);
        total.first += fit.first, total.second += fit.second;
    }
    return total;
}

std::size_t MarkedScriptWords::abbreviationLetters(const std::vector<RecognizedWord>& words) {
    std::size_t letters = 0;
    for (const auto& run : runsOf(words))
        if (run.places.size() == 1 && closedByStop(words, run)) ++letters;
    return letters;
}

double MarkedScriptWords::score(const std::vector<RecognizedWord>& words, const Dictionary& isWord) {
    double confidence = 0, symbols = 0;
    for (const auto& w : words) {
        confidence += w.confidence * static_cast<double>(w.symbols.size());
        symbols += static_cast<double>(w.symbols.size());
    }
    return symbols == 0 ? 0.0 : confidence / symbols + knownShare(words, isWord);
}

bool MarkedScriptWords::confirms(const std::vector<RecognizedWord>& reading, const std::vector<RecognizedWord>& unsure) {
    return !reading.empty() && reading.size() == unsure.size() &&
           std::equal(reading.begin(), reading.end(), unsure.begin(), [](const RecognizedWord& a, const RecognizedWord& b) {
               return a.confidence >= 0.9f && a.text == b.text;
           });
}

} // namespace kelvora
