#include "vision/text/CyrillicCompoundUnits.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/LookalikeAlphabets.h"

namespace kelvora {
namespace {
namespace cyrillicCompoundUnits {

// Russian and Ukrainian kilowatt-hours.
constexpr std::array<std::u32string_view, 2> kUnits = {U"кВт·год", U"кВт·ч"};
constexpr char32_t kJoint = U'\u00B7';

bool isMark(char32_t c) { return !u_isalnum(static_cast<UChar32>(c)) && !u_isspace(static_cast<UChar32>(c)); }

// The unit `s` spells and where its joint stands, as for `unitOf`.
std::optional<std::u32string_view> unitSpelled(const std::u32string& s, bool oneMisread) {
    for (const auto unit : kUnits) {
        const std::size_t joint = unit.find(kJoint);
        // Its joint read as one mark or left out, as two marks ("кВт-'год"), or as a letter
        // where every other letter is read right ("кВттгод").
        std::size_t jointLength = 1;
        bool jointAsLetter = false;
        if (s.size() + 1 == unit.size()) jointLength = 0;
        else if (s.size() == unit.size() + 1 && isMark(s[joint]) && isMark(s[joint + 1])) jointLength = 2;
        else if (s.size() == unit.size() && u_isalpha(static_cast<UChar32>(s[joint]))) jointAsLetter = true;
        else if (s.size() != unit.size() || !isMark(s[joint])) continue;
        const bool jointRead = jointLength > 0 && !jointAsLetter;
        int misread = 0;
        bool fits = true;
        // Read wholly in Latin with its joint ("KBT·4"), each letter is the Latin twin of its own.
        const bool wholly = jointRead && std::none_of(s.begin(), s.end(), [](char32_t c) { return c >= 0x80 && u_isalpha(static_cast<UChar32>(c)); });
        for (std::size_t i = 0, at = 0; i < unit.size() && fits; ++i) {
            if (i == joint) {
                at += jointLength;
                continue;
            }
            const char32_t c = s[at++];
            if (c == unit[i]) continue;
            if (jointAsLetter) {
                fits = false;
                continue;
            }
            const bool latin = c < 0x80 && u_isalpha(static_cast<UChar32>(c));
            // A serif ч, a hook over a stem, draws a four; a sans one, a u.
            const bool che = unit[i] == U'ч' && (c == U'4' || c == U'u');
            if (wholly) {
                fits = oneMisread && (che || (latin && LookalikeAlphabets::spellsLookalikes(std::string(1, static_cast<char>(c)),
                                                                                            text::fromCodePoints(std::u32string(1, unit[i])))));
                continue;
            }
            // The first letter stays: "кВт" alone opens no misread word. A Latin letter is the
            // mixed Cyrillic and Latin model's misreading of the unit's own glyph ("кВт·rоg"),
            // never the letter of a Cyrillic word, so it costs no misread.
            fits = i > 0 && (u_isalpha(static_cast<UChar32>(c)) || che) && oneMisread && (latin || che || ++misread <= 1);
        }
        if (fits) return unit;
    }
    return std::nullopt;
}

std::u32string joinedText(const std::vector<RecognizedWord>& words, std::size_t from, std::size_t count) {
    std::u32string s;
    for (std::size_t k = from; k < from + count && k < words.size(); ++k) s += text::codePoints(words[k].text);
    return s;
}

// An amount whose last figure, after its decimal mark, is read as an A ("7,A"): the closed
// triangle of a sans four.
bool closesWithFourAsA(const RecognizedWord& w) {
    const std::u32string s = text::codePoints(w.text);
    if (s.size() < 3 || w.symbols.empty() || text::codePoints(w.symbols.back().text).size() != 1 ||
        (s.back() != U'A' && s.back() != U'\u0410') || (s[s.size() - 2] != U',' && s[s.size() - 2] != U'.'))
        return false;
    return std::all_of(s.begin(), s.end() - 2, [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

} // namespace cyrillicCompoundUnits
} // namespace

std::optional<std::string> CyrillicCompoundUnits::unitOf(const std::string& read, bool oneMisread) {
    using namespace cyrillicCompoundUnits;
    const auto unit = unitSpelled(text::codePoints(read), oneMisread);
    return unit ? std::optional<std::string>(text::fromCodePoints(std::u32string(*unit))) : std::nullopt;
}

void CyrillicCompoundUnits::keepAfterFigures(const std::vector<RecognizedWord>& all, std::vector<RecognizedWord>& kept) {
    using namespace cyrillicCompoundUnits;
    std::vector<bool> keep(all.size());
    bool added = false;
    for (std::size_t i = 0; i < all.size(); ++i) keep[i] = holdsSameWord(kept, all[i]);
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (keep[i] || !keep[i - 1] || !DigitRuns::endsInFigure(all[i - 1])) continue;
        for (std::size_t count : {1, 2}) {
            if (i + count > all.size() || (count == 2 && keep[i + 1]) || !unitSpelled(joinedText(all, i, count), false)) continue;
            for (std::size_t k = i; k < i + count; ++k) keep[k] = true;
            added = true;
            break;
        }
    }
    if (!added) return;
    std::vector<RecognizedWord> out;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (keep[i]) out.push_back(all[i]);
    kept = std::move(out);
}

void CyrillicCompoundUnits::mend(std::vector<RecognizedWord>& label) {
    using namespace cyrillicCompoundUnits;
    for (std::size_t k = 1; k < label.size(); ++k) {
        auto& amount = label[k - 1];
        const bool fourAsA = !DigitRuns::endsInFigure(amount) && closesWithFourAsA(amount) && k < label.size() &&
                             (unitSpelled(joinedText(label, k, 1), true) || unitSpelled(joinedText(label, k, 2), true));
        if (fourAsA) amount.symbols.back().text = "4", amount.rejoinText();
        if (!DigitRuns::endsInFigure(amount)) continue;
        for (std::size_t count : {1, 2}) {
            const auto unit = k + count <= label.size() ? unitSpelled(joinedText(label, k, count), true) : std::nullopt;
            if (!unit) continue;
            std::vector<RecognizedSymbol> symbols;
            for (std::size_t j = k; j < k + count; ++j) symbols.insert(symbols.end(), label[j].symbols.begin(), label[j].symbols.end());
            // One symbol per character, as the engine reads letters and marks.
            if (symbolsText(symbols, 0, symbols.size()) != text::fromCodePoints(joinedText(label, k, count)) ||
                text::codePoints(symbolsText(symbols, 0, symbols.size())).size() != symbols.size())
                break;
            const std::size_t joint = unit->find(kJoint);
            if (symbols.size() == unit->size() + 1) {
                // Two marks read for the dot are one.
                symbols[joint].box = symbols[joint].box.united(symbols[joint + 1].box);
                symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(joint) + 1);
            }
            if (symbols.size() + 1 == unit->size()) {
                // The dot left out stands between the letters beside it.
                const PixelRect& a = symbols[joint - 1].box;
                const PixelRect& b = symbols[joint].box;
                const int x = a.right(), width = std::max(1, b.x - a.right());
                symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(joint),
                               RecognizedSymbol("", {x, a.y + a.height / 3, width, std::max(1, a.height / 4)}, 0.5f));
            }
            for (std::size_t i = 0; i < symbols.size(); ++i) symbols[i].text = text::fromCodePoints(std::u32string(1, (*unit)[i]));
            label[k].symbols = std::move(symbols);
            label[k].fitToSymbols();
            label.erase(label.begin() + static_cast<std::ptrdiff_t>(k + 1), label.begin() + static_cast<std::ptrdiff_t>(k + count));
            break;
        }
    }
}

} // namespace kelvora
