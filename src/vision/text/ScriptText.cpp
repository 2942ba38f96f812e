#include "vision/text/ScriptText.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <numeric>

#include "support/Text.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

using text::codePoints;

bool isDirectionMark(UChar32 c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Characters of scripts written without spaces between words, and the punctuation and
// full-width forms set with them.
bool isUnspaced(UChar32 c) {
    switch (ScriptText::scriptOf(c)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_KHMER:
    case USCRIPT_MYANMAR:
        return true;
    default:
        break;
    }
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x30FB && c <= 0x30FC) || (c >= 0xFF01 && c <= 0xFF65) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0x0E3F && c <= 0x0E3F);
}

bool isHangul(UChar32 c) { return ScriptText::scriptOf(c) == USCRIPT_HANGUL; }

bool isStrongRightToLeft(UChar32 c) {
    const auto d = u_charDirection(c);
    return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
}

bool isStrongLeftToRight(UChar32 c) { return u_charDirection(c) == U_LEFT_TO_RIGHT; }

bool hasLeftToRight(std::string_view s) {
    const auto cps = codePoints(s);
    return std::any_of(cps.begin(), cps.end(), isStrongLeftToRight);
}

bool hasNumber(std::string_view s) {
    const auto cps = codePoints(s);
    return std::any_of(cps.begin(), cps.end(), [](UChar32 c) {
        const auto d = u_charDirection(c);
        return d == U_EUROPEAN_NUMBER || d == U_ARABIC_NUMBER;
    });
}

} // namespace

std::string ScriptText::withoutDirectionMarks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(p, i, n, c);
        if (!isDirectionMark(c)) out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
}

UScriptCode ScriptText::scriptOf(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode s = uscript_getScript(static_cast<UChar32>(c), &status);
    return U_SUCCESS(status) ? s : USCRIPT_COMMON;
}

bool ScriptText::isArabicLetter(char32_t c) { return c >= 0x0621 && c <= 0x064A; }

bool ScriptText::isArabicMark(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }

bool ScriptText::isArabicLetterOrMark(char32_t c) { return isArabicLetter(c) || isArabicMark(c); }

bool ScriptText::isDash(std::string_view s) { return s == "-" || s == "\u2212" || s == "\u2013" || s == "\u2014"; }

bool ScriptText::isLetterOf(std::string_view s, UScriptCode script, UBool (*ofCase)(UChar32)) {
    const std::u32string c = text::codePoints(s);
    return c.size() == 1 && ofCase(static_cast<UChar32>(c[0])) && scriptOf(c[0]) == script;
}

bool ScriptText::isHanGlyph(char32_t c) { return !u_ispunct(static_cast<UChar32>(c)) && scriptOf(c) == USCRIPT_HAN; }

bool ScriptText::isOneHanGlyph(std::string_view s) {
    const std::u32string c = text::codePoints(s);
    return c.size() == 1 && isHanGlyph(c[0]);
}

bool ScriptText::isLatinCapital(std::string_view s) { return s.size() == 1 && s[0] >= 'A' && s[0] <= 'Z'; }

bool ScriptText::isLatinLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

bool ScriptText::isSpacedScriptLetter(std::string_view s) {
    const auto cps = text::codePoints(s);
    if (cps.empty() || !u_isalpha(static_cast<UChar32>(cps.front()))) return false;
    const UScriptCode script = scriptOf(cps.front());
    return script == USCRIPT_LATIN || script == USCRIPT_CYRILLIC || script == USCRIPT_GREEK;
}

bool ScriptText::isCyrillicOrGreekCapital(std::string_view s) {
    const auto cps = text::codePoints(s);
    if (cps.size() != 1 || !u_isupper(static_cast<UChar32>(cps.front()))) return false;
    const UScriptCode script = scriptOf(cps.front());
    return script == USCRIPT_CYRILLIC || script == USCRIPT_GREEK;
}

namespace {

// The engine now and then cuts a Latin, Cyrillic or Greek word where its letters stand as
// close as anywhere inside it (serif letters run into one mark): letters whose ink stands
// closer than a tenth of the line's height are one word; a word space is several times wider.
// So is a percent sign cut off its figure (a serif face's ring nearly touches the digit), where
// the two words' ink stands apart at all (boxes that overlap tell nothing of the space); a unit's
// letters keep their space however close.
bool lettersSetClose(UChar32 a, UChar32 b, double height, std::optional<int> inkGap) {
    const auto spaced = [](UChar32 c) {
        const UScriptCode script = ScriptText::scriptOf(c);
        return u_isalpha(c) && (script == USCRIPT_LATIN || script == USCRIPT_CYRILLIC || script == USCRIPT_GREEK);
    };
    if (!inkGap || *inkGap >= 0.1 * height) return false;
    if (u_isdigit(a) && (b == '%' || b == 0x2030)) return *inkGap >= 0;
    return spaced(a) && spaced(b);
}

} // namespace

std::string ScriptText::separator(std::string_view left, std::string_view right, int gap, int height,
                                  std::optional<int> inkGap) {
    const auto l = codePoints(left), r = codePoints(right);
    if (l.empty() || r.empty()) return " ";
    const UChar32 a = l.back(), b = r.front();
    const double h = std::max(height, 1);
    if (isUnspaced(a) && isUnspaced(b)) {
        // A baht amount after Thai words stands apart from them unless it touches them.
        if (b == 0x0E3F && a != 0x0E3F && scriptOf(a) == USCRIPT_THAI) return gap > 0 ? " " : "";
        // Thai sets a space between phrases, wider than the gaps between a word's letters.
        if (scriptOf(a) == USCRIPT_THAI && scriptOf(b) == USCRIPT_THAI && inkGap && *inkGap >= 0.3 * h) return " ";
        // The engine cuts these lines into words where the screen leaves no space.
        return "";
    }
    if (isUnspaced(a) || isUnspaced(b)) {
        // Quotes and brackets hug Han and kana; a run of Latin letters or digits inside such a
        // line ("此App需要") is set without a space too, unless the screen leaves a wide one.
        const UChar32 own = isUnspaced(a) ? a : b, other = isUnspaced(a) ? b : a;
        const auto kind = u_charType(other);
        // A middle dot between items ("4 人份 · 35 分钟"), a dash between phrases ("4 – อดีต")
        // and an amount's sign ("以 ¥3.00") are set with the spaces of the screen.
        const bool spacedSign =
            other == 0x00B7 || other == 0x2022 || kind == U_CURRENCY_SYMBOL || kind == U_DASH_PUNCTUATION;
        // Thai sets its signs as Latin does, where the ink leaves the room of a space: after a
        // colon ("Re: ประชุม"), a percent or degree sign, before a bracket; a stop, a closing
        // bracket hug the word before them ("มี.ค."), a quote is told by its ink.
        const bool quote = other == '"' || kind == U_INITIAL_PUNCTUATION || kind == U_FINAL_PUNCTUATION;
        // A curly quote hugs the Thai words it encloses, however wide the face sets its glyph.
        if (scriptOf(own) == USCRIPT_THAI && (b == 0x201D || a == 0x201C)) return "";
        if (!u_isalnum(other) && !spacedSign &&
            (scriptOf(own) != USCRIPT_THAI || (other == b && !quote && kind != U_START_PUNCTUATION)))
            return "";
        // Thai words' boxes reach up over their marks, so that the line stands taller than its
        // letters: a figure, a Latin word or a dash beside them is set a narrower share of it apart.
        const bool thaiLetter = thai::isLetterOrMark(own);
        const bool alphanumeric = other < 0x80 && u_isalnum(other);
        // A percent or degree sign closing a figure fills its glyph to the right edge, so that a
        // space after it leaves less of a gap in the ink than one after a letter.
        const bool figureSign = other == a && (a == '%' || a == 0x00B0) && l.size() >= 2 && u_isdigit(l[l.size() - 2]);
        const double space = thaiLetter && figureSign                                    ? 0.15
                             : thaiLetter && (alphanumeric || kind == U_DASH_PUNCTUATION) ? 0.2
                                                                                          : 0.25;
        return inkGap ? (*inkGap >= space * h ? " " : "") : (gap >= 0.6 * h ? " " : "");
    }
    // Hangul has word spaces of its own, but the engine also cuts single syllables off a word
    // ("알 림 을"); the recognizer joins those by their pitch, what it leaves set close is one
    // word, a word space is wider. Ink closer than a syllable's margin is one word however the
    // engine cut it ("카메 라에", a particle after a Latin name: "Velloro에서").
    if (isHangul(a) || isHangul(b)) {
        // A number or a code after a word stands a space off it ("번호 48213", "48화 36분"); the
        // line's marks, fuller than the ink, narrow that gap below a syllable's margin.
        if (isHangul(a) && b < 0x80 && u_isalnum(b)) return std::max(gap, inkGap.value_or(gap)) >= 0.2 * h ? " " : "";
        if (inkGap && *inkGap < 0.15 * h) return "";
        // Marks that close a phrase or a quote hug the syllable before them, however far their
        // glyph keeps its ink from the em's edge ("잠시만요…", "‘현관문’"); a middle dot stands
        // between items.
        const bool closing = b == 0x2026 || b == '.' || b == ',' || b == '?' || b == '!' || b == ':' || b == ';' ||
                             u_charType(b) == U_END_PUNCTUATION || u_charType(b) == U_FINAL_PUNCTUATION;
        if (isHangul(a) && closing) return "";
        const bool syllable = (l.size() == 1 && isHangul(a)) || (r.size() == 1 && isHangul(b));
        // The engine's box of a syllable strays over the figure after it ("금 9:00"); their ink
        // still stands a word space apart.
        const int apart = inkGap ? std::max(gap, *inkGap) : gap;
        // A dash between phrases leaves less room beside a lone syllable ("4강 – 과거"): its
        // glyph keeps no margin of its own.
        const bool dash = u_charType(a) == U_DASH_PUNCTUATION || u_charType(b) == U_DASH_PUNCTUATION;
        return syllable && apart < (dash ? 0.2 : 0.25) * h ? "" : " ";
    }
    if (lettersSetClose(a, b, h, inkGap)) return "";
    // A slash set close between Arabic words ("نبضة/دقيقة"): the engine cuts the line beside it
    // now and then, though the ink leaves no room for a space.
    const bool arabicSlash = (a == '/' && isArabicLetter(static_cast<char32_t>(b))) ||
                             (b == '/' && isArabicLetter(static_cast<char32_t>(a)));
    if (arabicSlash && inkGap && *inkGap >= 0 && *inkGap < 0.15 * h) return "";
    return " ";
}

std::string ScriptText::normalized(std::string_view reading) {
    std::string out(reading);
    // Thai sara am comes back as nikhahit and sara aa.
    for (std::size_t at; (at = out.find("\u0E4D\u0E32")) != std::string::npos;) out.replace(at, 6, "\u0E33");
    // ASCII punctuation beside Han or kana stands for the full-width form the screen draws.
    const auto cps = codePoints(out);
    bool changed = false;
    std::vector<UChar32> result(cps.begin(), cps.end());
    auto cjk = [&](std::size_t i) {
        if (i >= cps.size()) return false;
        const auto s = scriptOf(cps[i]);
        return s == USCRIPT_HAN || s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA;
    };
    // A range set close between figures, or a figure and a Han or Hangul glyph ("3–5일",
    // "1일–5월"), uses the en dash; the engine reads it as an em dash or a minus in some faces.
    auto figureOrGlyph = [&](std::size_t k) {
        if (k >= cps.size()) return false;
        const auto s = scriptOf(cps[k]);
        return u_isdigit(cps[k]) || s == USCRIPT_HAN || s == USCRIPT_HANGUL;
    };
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const UChar32 c = cps[i];
        const bool before = i > 0 && cjk(i - 1), after = cjk(i + 1);
        UChar32 wide = 0;
        if ((c == '?' || c == '!' || c == ',' || c == ':' || c == ';' || c == ')') && before) wide = c + 0xFEE0;
        // After a Latin word or a figure too, where Han or kana follow it set close ("GB，共").
        else if ((c == ',' || c == ':' || c == ';') && after) wide = c + 0xFEE0;
        else if (c == '(' && (after || before)) wide = 0xFF08;
        else if (c == ')' && after) wide = 0xFF09;
        else if (c == '[' && after) wide = 0x300C;
        else if (c == ']' && before) wide = 0x300D;
        if (wide) result[i] = wide, changed = true;
        if ((c == 0x2014 || c == 0x2212) && i > 0 && figureOrGlyph(i - 1) && figureOrGlyph(i + 1) &&
            (u_isdigit(cps[i - 1]) || u_isdigit(cps[i + 1])))
            result[i] = 0x2013, changed = true;
    }
    // Parentheses come in pairs of one width: a count between them ("购物车（3）") has no Han
    // beside the inner side of either.
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (result[i] != '(' && result[i] != 0xFF08) continue;
        std::size_t j = i + 1;
        while (j < result.size() && result[j] != ')' && result[j] != 0xFF09 && result[j] != '(' && result[j] != 0xFF08) ++j;
        if (j == result.size() || result[j] == '(' || result[j] == 0xFF08) continue;
        if ((result[i] == 0xFF08) != (result[j] == 0xFF09)) result[i] = 0xFF08, result[j] = 0xFF09, changed = true;
        i = j;
    }
    if (!changed) return out;
    std::string encoded;
    for (UChar32 c : result) {
        char buffer[4];
        int32_t n = 0;
        U8_APPEND_UNSAFE(buffer, n, c);
        encoded.append(buffer, static_cast<std::size_t>(n));
    }
    return encoded;
}

std::string ScriptText::withBahtSigns(std::string_view reading) {
    std::string out;
    auto amountChar = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == 'O'; };
    for (std::size_t i = 0; i < reading.size();) {
        const bool wordStart = i == 0 || !std::isalnum(static_cast<unsigned char>(reading[i - 1]));
        std::size_t end = i + 1;
        while (end < reading.size() && amountChar(reading[end])) ++end;
        const bool wordEnd = end == reading.size() || !std::isalnum(static_cast<unsigned char>(reading[end]));
        if (reading[i] == 'B' && wordStart && wordEnd && end > i + 1 && reading[i + 1] != '.' && reading[i + 1] != ',') {
            // The amount's zeros read as the letter O.
            std::string amount(reading.substr(i + 1, end - i - 1));
            std::replace(amount.begin(), amount.end(), 'O', '0');
            out += "\u0E3F" + amount;
            i = end;
            continue;
        }
        out += reading[i++];
    }
    return out;
}

bool ScriptText::hasRightToLeft(std::string_view s) {
    const auto cps = codePoints(s);
    return std::any_of(cps.begin(), cps.end(), isStrongRightToLeft);
}

bool ScriptText::isRightToLeft(std::string_view text) {
    int rtl = 0, ltr = 0;
    for (UChar32 c : codePoints(text)) {
        rtl += isStrongRightToLeft(c);
        ltr += isStrongLeftToRight(c);
    }
    // A right-to-left line often holds a Latin name longer than its own words.
    return rtl > 0 && 2 * rtl >= ltr;
}

std::vector<std::size_t> ScriptText::logicalOrder(const std::vector<std::string>& texts,
                                                  const std::vector<PixelRect>& boxes) {
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::string all;
    for (const auto& t : texts) all += t + " ";
    const bool rtl = isRightToLeft(all);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return rtl ? boxes[a].right() > boxes[b].right() : boxes[a].x < boxes[b].x;
    });
    if (!rtl) return order;
    // Latin words, and the numbers after them, read left to right inside the line, and so does a
    // number drawn just left of a Latin word: the number a unit follows ("112 GB"). A number with
    // no Latin word stands alone, and so do signs and dashes at a run's ends: they take the
    // line's direction ("4 –", "· 20:30", "3 – 7" read right to left).
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j < order.size() && !hasRightToLeft(texts[order[j]])) ++j;
        std::size_t first = i, last = j;
        while (first < j && !hasLeftToRight(texts[order[first]]) && !hasNumber(texts[order[first]])) ++first;
        while (last > first && !hasLeftToRight(texts[order[last - 1]])) --last;
        if (last > first)
            while (last < j && hasNumber(texts[order[last]]) && !hasLeftToRight(texts[order[last]])) ++last;
        if (last > first + 1)
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(first), order.begin() + static_cast<std::ptrdiff_t>(last));
        i = j == i ? i + 1 : j;
    }
    return order;
}

} // namespace kelvora
