#include "vision/text/HanDictionaryGlyphs.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "support/Text.h"
#include "vision/text/HanVariantForms.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// A few glyphs of a line differ between two readings of it (one of a short label); more, and
// they read other ink.
constexpr std::size_t kMostChangedShare = 3;

// How much more surely a glyph that makes no word must be read to take the place of another.
constexpr float kSurerAloneBy = 0.05f;

// Sizes that read a line alike, enough to leave one more size between them nothing to offer
// (three alike still leave a look-alike to a fifth, "就寢" read as "就密").
constexpr std::ptrdiff_t kSizesReadAlike = 4;

bool isHanOrKanaSymbol(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    if (u.countChar32() != 1) return false;
    const UScriptCode script = ScriptText::scriptOf(static_cast<char32_t>(u.char32At(0)));
    return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA;
}

// The line's symbols in reading order, a space between its words but where Han or kana glyphs
// meet (the engine cuts a run of them into words anywhere).
struct DictionaryLine {
    icu::UnicodeString text;
    std::vector<int32_t> starts;  // of each symbol in `text`

    explicit DictionaryLine(const std::vector<const RecognizedSymbol*>& symbols, const std::vector<std::size_t>& wordOf) {
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            if (i > 0 && wordOf[i] != wordOf[i - 1] &&
                !(isHanOrKanaSymbol(symbols[i]->text) && isHanOrKanaSymbol(symbols[i - 1]->text)))
                text.append(u' ');
            starts.push_back(text.length());
            text.append(icu::UnicodeString::fromUTF8(symbols[i]->text));
        }
    }
};

// The dictionary's words of `text`: for each symbol start, the length in code points of the
// word holding it; and how many code points stand in words of two or more.
struct Segmentation {
    std::vector<int32_t> wordLength;
    int32_t inWords = 0;
};

Segmentation segment(const icu::UnicodeString& text, const std::vector<int32_t>& starts) {
    thread_local std::unique_ptr<icu::BreakIterator> words = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale::getChinese(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    Segmentation out;
    out.wordLength.assign(starts.size(), 1);
    if (!words) return out;
    words->setText(text);
    std::size_t k = 0;
    for (int32_t from = words->first(), to = words->next(); to != icu::BreakIterator::DONE; from = to, to = words->next()) {
        const int32_t length = text.countChar32(from, to - from);
        if (length >= 2) out.inWords += length;
        for (; k < starts.size() && starts[k] < to; ++k)
            if (starts[k] >= from) out.wordLength[k] = length;
    }
    return out;
}

// `text` with each Han glyph in the traditional or the simplified forms (where the form takes as
// many code units, the symbols' starts staying). Whether any glyph changed.
bool intoHanForms(icu::UnicodeString& text, bool traditional) {
    bool changed = false;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (ScriptText::scriptOf(static_cast<char32_t>(c)) != USCRIPT_HAN) continue;
        const auto form = static_cast<UChar32>(HanVariantForms::formOf(static_cast<char32_t>(c), traditional));
        if (form == c || U16_LENGTH(form) != U16_LENGTH(c)) continue;
        text.replace(i, U16_LENGTH(c), form);
        changed = true;
    }
    return changed;
}

// The dictionary's words of `text` as it is and, with `eitherForms`, with its Han glyphs in the
// simplified forms, then in the traditional ones: it knows some words in one of them alone
// ("体感", not "體感").
std::vector<Segmentation> segmentInForms(const icu::UnicodeString& text, const std::vector<int32_t>& starts, bool eitherForms) {
    std::vector<Segmentation> out{segment(text, starts)};
    if (!eitherForms) return out;
    for (const bool traditional : {false, true}) {
        icu::UnicodeString other = text;
        out.push_back(intoHanForms(other, traditional) ? segment(other, starts) : out.front());
    }
    return out;
}

// Each glyph in the longest word any of `forms` stands it in.
Segmentation longestWordsOf(const std::vector<Segmentation>& forms) {
    Segmentation out = forms.front();
    for (const auto& f : forms)
        for (std::size_t k = 0; k < out.wordLength.size(); ++k) out.wordLength[k] = std::max(out.wordLength[k], f.wordLength[k]);
    return out;
}

struct FlatSymbols {
    std::vector<const RecognizedSymbol*> symbols;
    std::vector<std::size_t> wordOf;
};

FlatSymbols flatten(const std::vector<RecognizedWord>& words) {
    FlatSymbols flat;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (const auto& s : words[w].symbols) flat.symbols.push_back(&s), flat.wordOf.push_back(w);
    return flat;
}

std::size_t symbolCount(const std::vector<RecognizedWord>& words) {
    std::size_t count = 0;
    for (const auto& w : words) count += w.symbols.size();
    return count;
}

// `theirs` with our symbols in place of each that is no Han glyph, where both read the same Han
// glyphs in count, each in the cell of ours, and `theirs` reads no letter or figure ours does not
// (it may leave some out): another model sets the signs its own way ("°，" as "”,"), and the
// count of signs then differs where the glyphs do not. Whether it did.
bool hanGlyphsInOurCells(const FlatSymbols& ours, FlatSymbols& theirs) {
    const auto hanOf = [](const FlatSymbols& flat) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < flat.symbols.size(); ++i)
            if (ScriptText::isOneHanGlyph(flat.symbols[i]->text)) at.push_back(i);
        return at;
    };
    const auto lettersAndFiguresOf = [](const FlatSymbols& flat) {
        std::vector<std::string> read;
        for (const RecognizedSymbol* s : flat.symbols) {
            const auto cps = text::codePoints(s->text);
            if (!ScriptText::isOneHanGlyph(s->text) &&
                std::any_of(cps.begin(), cps.end(), [](char32_t c) { return u_isalnum(static_cast<UChar32>(c)) != 0; }))
                read.push_back(s->text);
        }
        return read;
    };
    const auto ourHan = hanOf(ours), theirHan = hanOf(theirs);
    if (ourHan.size() != theirHan.size() || ourHan.empty()) return false;
    const auto ourLetters = lettersAndFiguresOf(ours), theirLetters = lettersAndFiguresOf(theirs);
    auto next = ourLetters.begin();
    for (const auto& l : theirLetters) {
        next = std::find(next, ourLetters.end(), l);
        if (next == ourLetters.end()) return false;
        ++next;
    }
    FlatSymbols aligned = ours;
    for (std::size_t k = 0; k < ourHan.size(); ++k) {
        const PixelRect &a = ours.symbols[ourHan[k]]->box, &b = theirs.symbols[theirHan[k]]->box;
        const int shared = std::min(a.right(), b.right()) - std::max(a.x, b.x);
        if (2 * shared < std::min(a.width, b.width)) return false;
        aligned.symbols[ourHan[k]] = theirs.symbols[theirHan[k]];
    }
    theirs = std::move(aligned);
    return true;
}

// A Han glyph alone in the dictionary's words, with a Han or kana glyph beside it.
bool loneBesideOther(const FlatSymbols& flat, const Segmentation& seg, std::size_t i) {
    if (!ScriptText::isOneHanGlyph(flat.symbols[i]->text) || seg.wordLength[i] != 1) return false;
    const auto besideOther = [&](std::size_t j) { return isHanOrKanaSymbol(flat.symbols[j]->text); };
    return (i > 0 && besideOther(i - 1)) || (i + 1 < flat.symbols.size() && besideOther(i + 1));
}

} // namespace

bool HanDictionaryGlyphs::holdsLoneGlyph(const std::vector<RecognizedWord>& words, float doubtedBelow) {
    const FlatSymbols flat = flatten(words);
    const DictionaryLine line(flat.symbols, flat.wordOf);
    const Segmentation seg = segment(line.text, line.starts);
    // A look-alike breaks the word it stands in and leaves its partner alone too; a lone glyph
    // with words on both sides is most often a word of one glyph ("前", "和").
    const auto alone = [&](std::size_t j) { return seg.wordLength[j] == 1 && isHanOrKanaSymbol(flat.symbols[j]->text); };
    for (std::size_t i = 0; i < flat.symbols.size(); ++i)
        if (loneBesideOther(flat, seg, i) && flat.symbols[i]->confidence < doubtedBelow &&
            ((i > 0 && alone(i - 1)) || (i + 1 < flat.symbols.size() && alone(i + 1))))
            return true;
    return false;
}

bool HanDictionaryGlyphs::mayReplaceLoneGlyph(const std::vector<RecognizedWord>& words,
                                              const std::function<bool(const std::string&)>& replaceable) {
    const FlatSymbols flat = flatten(words);
    const DictionaryLine line(flat.symbols, flat.wordOf);
    const Segmentation seg = segment(line.text, line.starts);
    for (std::size_t i = 0; i < flat.symbols.size(); ++i)
        if (loneBesideOther(flat, seg, i) && replaceable(flat.symbols[i]->text)) return true;
    return false;
}

std::size_t HanDictionaryGlyphs::glyphsInWords(const std::vector<RecognizedWord>& words) {
    const FlatSymbols flat = flatten(words);
    const DictionaryLine line(flat.symbols, flat.wordOf);
    return static_cast<std::size_t>(segment(line.text, line.starts).inWords);
}

bool HanDictionaryGlyphs::allInWords(const std::vector<RecognizedWord>& words) {
    const std::size_t count = symbolCount(words);
    return count >= 2 && glyphsInWords(words) == count;
}

bool HanDictionaryGlyphs::worthOtherSizes(const std::vector<RecognizedWord>& words) {
    return holdsLoneGlyph(words, symbolCount(words) > 2 ? kAllButSure : 2.0f);
}

bool HanDictionaryGlyphs::worthOneMoreSize(const std::vector<RecognizedWord>& words,
                                           const std::vector<std::vector<RecognizedWord>>& readings) {
    const auto glyphsOf = [](const std::vector<RecognizedWord>& line) {
        std::string text;
        for (const auto& w : line) text += w.text;
        return text;
    };
    const std::string read = glyphsOf(words);
    const auto alike = std::count_if(readings.begin(), readings.end(), [&](const auto& r) { return glyphsOf(r) == read; });
    return alike < kSizesReadAlike;
}

bool HanDictionaryGlyphs::worthOtherModels(const std::vector<RecognizedWord>& words, bool sizesUnmended) {
    if (words.empty()) return false;
    if (sizesUnmended) return holdsLoneGlyph(words, kAllButSure);
    if (worthOtherSizes(words) || !holdsLoneGlyph(words, kBarelySure)) return false;
    // The dictionary lacks many words in the traditional forms alone ("體感"): where every glyph is
    // written alike in the simplified forms, a lone glyph read barely surely stands as read.
    const FlatSymbols flat = flatten(words);
    icu::UnicodeString simplified = DictionaryLine(flat.symbols, flat.wordOf).text;
    return intoHanForms(simplified, false);
}

bool HanDictionaryGlyphs::mend(std::vector<RecognizedWord>& words, const std::vector<std::vector<RecognizedWord>>& others,
                               float sureFrom, bool cellsInOrder, bool surerAlone,
                               const std::function<bool(const std::string&)>& othersLack) {
    const std::size_t count = symbolCount(words);
    FlatSymbols ours = flatten(words);
    // Where no glyph of the other forms' model makes a word in the line's forms, one may in
    // those forms.
    const bool eitherForms = othersLack != nullptr && surerAlone;
    std::vector<bool> unreadByOthers(count, false);
    if (othersLack) {
        const DictionaryLine line(ours.symbols, ours.wordOf);
        const Segmentation seg = segment(line.text, line.starts);
        for (std::size_t i = 0; i < count; ++i)
            unreadByOthers[i] = seg.wordLength[i] >= 2 && othersLack(ours.symbols[i]->text);
    }
    // The readings that match this one glyph for glyph but for a few.
    std::vector<FlatSymbols> near;
    for (const auto& other : others) {
        FlatSymbols theirs = flatten(other);
        // Another model's reading of other signs still offers its glyphs, cell for cell.
        if (theirs.symbols.size() != count && !(othersLack && hanGlyphsInOurCells(ours, theirs))) continue;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < count; ++i)
            differing += ours.symbols[i]->text != theirs.symbols[i]->text && !unreadByOthers[i];
        if (differing > 1 && differing * kMostChangedShare > count) continue;
        near.push_back(std::move(theirs));
    }
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
        const DictionaryLine line(ours.symbols, ours.wordOf);
        const std::vector<Segmentation> before = segmentInForms(line.text, line.starts, eitherForms);
        if (!loneBesideOther(ours, longestWordsOf(before), i)) continue;
        const PixelRect& box = ours.symbols[i]->box;
        std::vector<std::pair<const RecognizedSymbol*, std::size_t>> candidates;  // with the sizes reading each
        for (const auto& theirs : near) {
            const RecognizedSymbol& candidate = *theirs.symbols[i];
            if (candidate.text == ours.symbols[i]->text) continue;
            // The same cell: the boxes share most of the narrower one's columns (the engine's box
            // of a glyph may reach over the next).
            const int shared = std::min(box.right(), candidate.box.right()) - std::max(box.x, candidate.box.x);
            // Between glyphs both readings read alike a third of them will do (the engine's box of
            // a glyph may be a sliver of it).
            const auto alike = [&](std::size_t j) { return ours.symbols[j]->text == theirs.symbols[j]->text; };
            const bool between = 3 * shared >= std::min(box.width, candidate.box.width) && (i == 0 || alike(i - 1)) &&
                                 (i + 1 == count || alike(i + 1));
            if (!ScriptText::isOneHanGlyph(candidate.text) ||
                (!cellsInOrder && !between && 2 * shared < std::min(box.width, candidate.box.width)))
                continue;
            const auto known = std::find_if(candidates.begin(), candidates.end(),
                                            [&](const auto& c) { return c.first->text == candidate.text; });
            if (known != candidates.end()) ++known->second;
            else candidates.emplace_back(&candidate, 1);
        }
        // Of the glyphs that make a word, the one most sizes read. Two sizes reading another glyph
        // alike tell nothing where neither makes a word: look-alikes ("未" and "末", "至" and "全")
        // go either way.
        const RecognizedSymbol* taken = nullptr;
        std::size_t takenVotes = 0;
        for (const auto& [candidate, votes] : candidates) {
            auto swapped = ours.symbols;
            swapped[i] = candidate;
            const DictionaryLine changedLine(swapped, ours.wordOf);
            const std::vector<Segmentation> after = segmentInForms(changedLine.text, changedLine.starts, eitherForms);
            // A word in one of the forms, more of the line's glyphs standing in words of those.
            bool inAWord = false;
            for (std::size_t f = 0; f < after.size(); ++f)
                inAWord = inAWord || (after[f].wordLength[i] >= 2 && after[f].inWords > before[f].inWords);
            // A glyph the engine doubts more than the one it read is a guess, even in a word ("溫控器"
            // as "溫兵器").
            const bool makesWord = inAWord && candidate->confidence >= std::min(ours.symbols[i]->confidence, sureFrom);
            // Where the dictionary knows neither glyph, the one read plainly more surely.
            const bool surer = surerAlone && after.front().wordLength[i] == 1 && after.front().inWords >= before.front().inWords &&
                               candidate->confidence >= sureFrom &&
                               candidate->confidence >= ours.symbols[i]->confidence + kSurerAloneBy;
            if ((makesWord || surer) && (!taken || votes > takenVotes)) taken = candidate, takenVotes = votes;
        }
        if (!taken) continue;
        RecognizedWord& word = words[ours.wordOf[i]];
        std::size_t k = 0;
        for (std::size_t j = 0; j < i; ++j) k += ours.wordOf[j] == ours.wordOf[i];
        word.symbols[k].text = taken->text;
        word.symbols[k].confidence = taken->confidence;
        word.rejoinText();
        ours = flatten(words);
        changed = true;
    }
    return changed;
}

} // namespace kelvora
