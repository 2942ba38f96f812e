#include "vision/text/LatinNumbersInRtl.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "support/Text.h"

namespace kelvora {

const char* const LatinNumbersInRtl::characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,:/-";

namespace {

bool hasLatinDigit(const std::string& s) { return s.find_first_of("0123456789") != std::string::npos; }

bool readableAgain(const std::string& s) { return s.find_first_not_of(LatinNumbersInRtl::characters) == std::string::npos; }

// Brackets stand for a Latin capital the line model mirrored ("14C" as ")14"); any other sign
// (a degree, a quote, a percent) is left to the stages that read it.
bool latinNumber(const std::string& s) {
    return hasLatinDigit(s) && s.find_first_not_of(std::string(LatinNumbersInRtl::characters) + "()") == std::string::npos;
}

// The symbol of a closing quote ending a word of figures, straight or curly; none otherwise.
const RecognizedSymbol* quoteAfterFigures(const RecognizedWord& w) {
    if (w.symbols.size() < 2 || (w.symbols.back().text != "\"" && w.symbols.back().text != "\u201D")) return nullptr;
    return latinNumber(symbolsText(w.symbols, 0, w.symbols.size() - 1)) ? &w.symbols.back() : nullptr;
}

} // namespace

std::vector<LatinNumbersInRtl::Number> LatinNumbersInRtl::numbers(const TextRegion& region,
                                                                  const std::vector<RecognizedWord>& words) {
    std::vector<Number> out;
    // Ink under another word's symbols is that word's; a symbol stretched into the number's own
    // box ("גרם" its gimel run on over "350") holds none of it, nor does a quote's or a stop's
    // stretched over a glyph of a letter's height ("2024” ואת" its quote run on over the "2").
    auto covered = [&](const PixelRect& g, const RecognizedWord& number) {
        const bool letterSized = 2 * g.height >= region.glyphHeight;
        return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            PixelRect span = w.symbols.empty() || &w == &number ? w.box : PixelRect{};
            for (const auto& s : w.symbols)
                if (&w != &number && s.box.columnsShared(number.box) <= 0 && !(letterSized && !text::hasLetterOrDigit(s.text)))
                    span = span.united(s.box);
            return g.centerX() >= span.x && g.centerX() < span.right();
        });
    };
    // A number's glyphs stand closer than a word space (a sign after a space is not read here).
    const int reach = std::max(2, static_cast<int>(0.3 * region.glyphHeight));
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& number = words[i];
        const RecognizedSymbol* quote = quoteAfterFigures(number);
        if (!quote && !latinNumber(number.text)) continue;
        Number n{i, {}, {}};
        std::vector<bool> taken(region.glyphs.size(), false), mark(region.glyphs.size(), false);
        for (std::size_t k = 0; k < region.glyphs.size(); ++k) {
            const auto& g = region.glyphs[k];
            if (g.centerX() < number.box.x || g.centerX() >= number.box.right()) continue;
            taken[k] = true;
            // The quote's ink, short strokes at the top of the line, stays out of the figures read
            // again; the engine's box of the quote may stretch over figures it left unread.
            mark[k] = quote && g.x < quote->box.right() && quote->box.x < g.right() && g.height < 0.5 * region.glyphHeight &&
                      g.bottom() < region.box.y + 0.6 * region.glyphHeight;
            if (mark[k]) n.quote = n.quote.united(g);
            else n.ink.box = n.ink.box.united(g);
        }
        if (quote && n.quote.empty()) continue;
        if (n.ink.box.empty()) continue;
        for (bool grown = true; grown;) {
            grown = false;
            for (std::size_t k = 0; k < region.glyphs.size(); ++k) {
                const auto& g = region.glyphs[k];
                const int gap = std::max(g.x - n.ink.box.right(), n.ink.box.x - g.right());
                if (taken[k] || covered(g, number) || gap > reach) continue;
                taken[k] = grown = true;
                n.ink.box = n.ink.box.united(g);
            }
        }
        for (std::size_t k = 0; k < region.glyphs.size(); ++k)
            if (taken[k] && !mark[k]) n.ink.glyphs.push_back(region.glyphs[k]);
        // One glyph is read again only where it is wider than a "W": a capital and a digit
        // that touch ("B2" read as "82").
        const bool touching = n.ink.glyphs.size() == 1 && n.ink.box.width > 1.4 * n.ink.box.height;
        if (n.ink.glyphs.size() < 2 && !touching) continue;
        n.ink.glyphHeight = region.glyphHeight;
        out.push_back(std::move(n));
    }
    return out;
}

RecognizedWord LatinNumbersInRtl::figuresOf(const RecognizedWord& read, const Number& n) {
    if (n.quote.empty() || read.symbols.empty()) return read;
    RecognizedWord figures = read;
    figures.symbols.pop_back();
    figures.fitToSymbols();
    return figures;
}

RecognizedWord LatinNumbersInRtl::withQuote(RecognizedWord again, const Number& n) {
    if (n.quote.empty()) return again;
    // It closes what the figures end: the curly quote the script's text sets, not the inch mark.
    again.symbols.emplace_back("\u201D", n.quote, again.confidence);
    again.text += "\u201D";
    again.box = again.box.united(n.quote);
    return again;
}

void LatinNumbersInRtl::cutSymbolsOverNumber(std::vector<RecognizedWord>& words, std::size_t number) {
    const PixelRect box = words[number].box;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == number) continue;
        bool cut = false;
        for (auto& s : words[i].symbols) {
            if (s.box.columnsShared(box) <= 0) continue;
            // Only a symbol that starts off the number and runs on into it; one inside it stays.
            if (s.box.x < box.x && s.box.right() > box.x) s.box.width = box.x - s.box.x, cut = true;
            else if (s.box.right() > box.right() && s.box.x < box.right())
                s.box.width = s.box.right() - box.right(), s.box.x = box.right(), cut = true;
        }
        if (cut) words[i].fitToSymbols();
    }
}

bool LatinNumbersInRtl::takes(const RecognizedWord& read, const std::vector<RecognizedWord>& again, const TextRegion& ink) {
    if (again.size() != 1 || again[0].confidence < 0.6f || !hasLatinDigit(again[0].text) || again[0].text == read.text)
        return false;
    // Glyphs that touch are one mark: the second reading never holds fewer characters.
    std::size_t kept = 0;
    for (const char c : read.text) kept += std::string_view(characters).find(c) != std::string_view::npos ? 1 : 0;
    if (text::graphemeCount(again[0].text) < kept) return false;
    // Bold figures touch ("6:" and "42" as two marks): a mark as wide as two figures may hold two.
    const long glyphs = static_cast<long>(ink.glyphs.size());
    long room = 0;
    for (const auto& g : ink.glyphs)
        room += ink.glyphHeight > 0 ? std::max(1L, static_cast<long>(g.width / (0.5 * ink.glyphHeight))) : 1;
    const auto off = [&](const std::string& s) {
        const long n = static_cast<long>(text::graphemeCount(s));
        return n < glyphs ? glyphs - n : std::max(0L, n - room);
    };
    const long before = off(read.text), after = off(again[0].text);
    // As near: a bracket goes (it is not read again), and so does a digit that the Latin
    // reading takes for a capital.
    auto capitals = [](const std::string& s) { return std::count_if(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; }); };
    return after < before || (after == before && (!readableAgain(read.text) || capitals(again[0].text) > capitals(read.text)));
}

} // namespace kelvora
