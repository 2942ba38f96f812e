#include "vision/text/ThaiMonthAbbreviations.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"

namespace kelvora {
namespace {

constexpr std::array<std::string_view, 12> kThaiMonths = {
    "\u0E21.\u0E04.",        "\u0E01.\u0E1E.",        "\u0E21\u0E35.\u0E04.", "\u0E40\u0E21.\u0E22.",
    "\u0E1E.\u0E04.",        "\u0E21\u0E34.\u0E22.", "\u0E01.\u0E04.",        "\u0E2A.\u0E04.",
    "\u0E01.\u0E22.",        "\u0E15.\u0E04.",        "\u0E1E.\u0E22.",        "\u0E18.\u0E04.",
};

// The glyphs a month's abbreviation is misread with: yo yak and kho khai, sara i and sara ii.
constexpr std::pair<char32_t, char32_t> kMonthLookalikes[] = {{0x0E22, 0x0E02}, {0x0E34, 0x0E35}};

std::optional<char32_t> monthLookalikeOf(char32_t c) {
    for (const auto& [a, b] : kMonthLookalikes) {
        if (c == a) return b;
        if (c == b) return a;
    }
    return std::nullopt;
}

// A day: one or two figures, or the last of a range of days ("12–14").
bool endsWithDay(const std::string& text) {
    std::size_t figures = 0;
    while (figures < text.size() && text[text.size() - 1 - figures] >= '0' && text[text.size() - 1 - figures] <= '9') ++figures;
    if (figures < 1 || figures > 2) return false;
    const std::string_view head(text.data(), text.size() - figures);
    return head.empty() || head.ends_with("\u2013") || head.ends_with("-");
}

} // namespace

bool ThaiMonthAbbreviations::isMonth(std::string_view text) {
    return std::find(kThaiMonths.begin(), kThaiMonths.end(), text) != kThaiMonths.end();
}

void ThaiMonthAbbreviations::mend(std::vector<RecognizedWord>& label) {
    // The longest abbreviation's code points.
    constexpr std::size_t longest = 5;
    for (std::size_t k = 1; k < label.size(); ++k) {
        if (!endsWithDay(label[k - 1].text)) continue;
        // The engine may part an abbreviation into words at its stops ("ก." "ข" "."): the words
        // after the day, as many as a month's letters fill, each run of them tried whole.
        std::vector<std::pair<std::size_t, std::size_t>> places;  // (word, symbol)
        std::optional<std::pair<std::size_t, std::u32string>> found;  // (place, its new text)
        bool tied = false, month = false;
        std::size_t length = 0;
        for (std::size_t j = k; j < label.size(); ++j) {
            for (std::size_t s = 0; s < label[j].symbols.size(); ++s) places.emplace_back(j, s);
            length += text::codePoints(label[j].text).size();
            if (length > longest) break;
            std::string read;
            for (const auto& [w, s] : places) read += label[w].symbols[s].text;
            if (isMonth(read)) {
                month = true;
                break;
            }
            for (std::size_t p = 0; p < places.size(); ++p) {
                const auto cps = text::codePoints(label[places[p].first].symbols[places[p].second].text);
                for (std::size_t i = 0; i < cps.size(); ++i) {
                    const auto other = monthLookalikeOf(cps[i]);
                    if (!other) continue;
                    auto swapped = cps;
                    swapped[i] = *other;
                    std::string text;
                    for (std::size_t q = 0; q < places.size(); ++q)
                        text += q == p ? text::fromCodePoints(swapped) : label[places[q].first].symbols[places[q].second].text;
                    if (!isMonth(text)) continue;
                    tied = tied || (found && found->first != p);
                    found.emplace(p, std::move(swapped));
                }
            }
        }
        if (month || !found || tied) continue;
        auto& word = label[places[found->first].first];
        word.symbols[places[found->first].second].text = text::fromCodePoints(found->second);
        word.rejoinText();
    }
}

} // namespace kelvora
