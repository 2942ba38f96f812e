#include "vision/text/GlyphPlaces.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "vision/text/InkGaps.h"
#include "vision/text/LetterCase.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// Where a symbol's ink reaches: its top against the x-height, its bottom against the baseline.
enum class Top { free, xHeight, either, tall };
enum class Bottom { free, baseline, below };

struct Reach {
    Top top = Top::free;
    Bottom bottom = Bottom::free;
};

bool in(std::u32string_view set, UChar32 c) { return set.find(static_cast<char32_t>(c)) != std::u32string_view::npos; }

// The reach of a Latin letter, a digit or a sign (free); nullopt for a letter of another script,
// whose shapes this does not know.
std::optional<Reach> reachOf(const std::string& symbol) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString u = nfd->normalize(icu::UnicodeString::fromUTF8(symbol), status);
    if (U_FAILURE(status) || u.isEmpty()) return std::nullopt;
    const UChar32 base = u.char32At(0);
    bool above = false, below = false;
    for (int32_t i = U16_LENGTH(base); i < u.length(); i += U16_LENGTH(u.char32At(i))) {
        const auto cc = u_getCombiningClass(u.char32At(i));
        if (cc == 230) above = true;
        else if (cc == 202 || cc == 220) below = true;
        else return std::nullopt;
    }
    if (base >= '0' && base <= '9') return Reach{Top::tall, Bottom::baseline};
    if (!u_isalpha(base)) return Reach{};
    if (uscript_getScript(base, &status) != USCRIPT_LATIN) return std::nullopt;
    Reach r;
    if (u_isupper(base)) {
        r.top = LetterCase::sizeAlone(symbol) ? Top::either : Top::tall;
        // Some faces hang the J and the Q's tail below the line.
        r.bottom = below ? Bottom::below : in(U"JQ", base) ? Bottom::free : Bottom::baseline;
        return r;
    }
    // An "i" or "j" reaches up with its dot, as a marked letter with its mark.
    if (in(U"bdhklij", base) || above) r.top = Top::tall;
    else if (in(U"aemnrgpqy", base)) r.top = Top::xHeight;
    // Read in either case, it may stand at either height ("sommer" for "Sommer").
    else if (LetterCase::sizeAlone(symbol)) r.top = Top::either;
    if (in(U"gjpqy", base) || below) r.bottom = Bottom::below;
    else if (in(U"abcdehiklmnorstuvwxz", base)) r.bottom = Bottom::baseline;
    return r;
}

struct Column {
    int left = 0, right = 0;
    PixelRect ink;
};

std::vector<Column> columnsWithin(const std::vector<PixelRect>& glyphs, int left, int right) {
    std::vector<Column> out;
    for (const auto& [x0, x1] : InkGaps::columns(glyphs)) {
        const int middle = (x0 + x1) / 2;
        if (middle < left || middle >= right) continue;
        Column c{x0, x1, {}};
        for (const auto& g : glyphs)
            if (g.x >= x0 && g.right() <= x1) c.ink = c.ink.united(g);
        out.push_back(c);
    }
    return out;
}

// A double quote mark whose two strokes stand apart on the line, as two columns of its ink.
bool drawnAsTwoStrokes(const std::string& symbol) {
    return symbol == "\u201E" || symbol == "\u201C" || symbol == "\u201D" || symbol == "\"" || symbol == "\u00AB" ||
           symbol == "\u00BB";
}

// The columns the symbols take in order: one each, or, where the line has a column more for each
// double quote, both strokes of such a quote ("„Sommer“" has ten columns for eight symbols).
std::vector<Column> columnsPerSymbol(const std::vector<RecognizedSymbol*>& symbols, std::vector<Column> columns) {
    const auto doubled = static_cast<std::size_t>(
        std::count_if(symbols.begin(), symbols.end(), [](const RecognizedSymbol* s) { return drawnAsTwoStrokes(s->text); }));
    if (doubled == 0 || columns.size() != symbols.size() + doubled) return columns;
    std::vector<Column> out;
    for (std::size_t k = 0, c = 0; k < symbols.size(); ++k, ++c) {
        Column column = columns[c];
        if (drawnAsTwoStrokes(symbols[k]->text)) {
            ++c;
            column.right = columns[c].right;
            column.ink = column.ink.united(columns[c].ink);
        }
        out.push_back(column);
    }
    return out;
}

// Whether the symbols, set on the columns in order, each stand where their shapes reach, and
// whether that moves any of them off the ink its box lies on now.
bool fits(const std::vector<RecognizedSymbol*>& symbols, const std::vector<Column>& columns) {
    if (symbols.size() != columns.size() || symbols.size() < 3) return false;
    std::vector<Reach> reaches;
    for (const auto* s : symbols) {
        const auto r = reachOf(s->text);
        if (!r) return false;
        reaches.push_back(*r);
    }
    std::vector<int> tops, eitherTops, bottoms;
    bool moved = false;
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        if (reaches[k].top == Top::xHeight && reaches[k].bottom == Bottom::baseline) tops.push_back(columns[k].ink.y);
        if (reaches[k].top == Top::either && u_islower(icu::UnicodeString::fromUTF8(symbols[k]->text).char32At(0)))
            eitherTops.push_back(columns[k].ink.y);
        if (reaches[k].bottom == Bottom::baseline) bottoms.push_back(columns[k].ink.bottom());
        const int middle = static_cast<int>(symbols[k]->box.centerX());
        moved = moved || middle < columns[k].left || middle >= columns[k].right;
    }
    // With no letter of the x-height only, the small letters read so tell it ("déc.").
    if (tops.empty()) tops = eitherTops;
    if (!moved || tops.empty() || bottoms.size() < 2) return false;
    const int xTop = upperMedian(tops), baseline = upperMedian(bottoms);
    const double x = baseline - xTop;
    if (x < 5) return false;
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        const PixelRect& ink = columns[k].ink;
        const Reach r = reaches[k];
        if (r.top == Top::tall && ink.y > xTop - 0.2 * x) return false;
        if (r.top == Top::xHeight && (ink.y < xTop - 0.15 * x || ink.y > xTop + 0.25 * x)) return false;
        if (r.bottom == Bottom::baseline && ink.bottom() > baseline + 0.15 * x) return false;
        if (r.bottom == Bottom::below && ink.bottom() < baseline + 0.2 * x) return false;
    }
    return true;
}

void place(const std::vector<RecognizedSymbol*>& symbols, const std::vector<Column>& columns) {
    for (std::size_t k = 0; k < symbols.size(); ++k) symbols[k]->box = columns[k].ink;
}

} // namespace

void GlyphPlaces::placeSymbols(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    if (label.empty() || glyphs.empty()) return;
    std::vector<RecognizedSymbol*> all;
    PixelRect box;
    for (auto& w : label) {
        box = box.united(w.box);
        for (auto& s : w.symbols) all.push_back(&s);
    }
    if (const auto columns = columnsPerSymbol(all, columnsWithin(glyphs, box.x, box.right())); fits(all, columns)) {
        place(all, columns);
        for (auto& w : label) w.fitToSymbols();
        return;
    }
    for (auto& w : label) {
        std::vector<RecognizedSymbol*> symbols;
        for (auto& s : w.symbols) symbols.push_back(&s);
        const auto own = columnsPerSymbol(symbols, columnsWithin(glyphs, w.box.x, w.box.right()));
        if (!fits(symbols, own)) continue;
        place(symbols, own);
        w.fitToSymbols();
    }
}

} // namespace kelvora
