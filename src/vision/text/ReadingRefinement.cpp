#include "vision/text/ReadingRefinement.h"

#include <leptonica/allheaders.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>

#include "vision/text/AccentMarks.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/HebrewRepeatedMarks.h"
#include "vision/text/InkWindow.h"
#include "vision/text/LabelSplitter.h"
#include "vision/text/PunctuationInk.h"
#include "vision/text/ScriptText.h"
#include "vision/text/SymbolWords.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// An em dash is about two small letters long, an en dash about one.
constexpr double kEmPitches = 1.46;
constexpr std::size_t kLeastPitchSteps = 4;
// Where an em dash starts, against Hebrew letters: they stand low and broad, so that an en dash
// runs long against their height.
constexpr double kHebrewEmFrom = 1.5;
// Against Greek capitals and figures, the faces' en dash runs to about 1.1 and their em dash from
// about 1.4: Greek small letters are no measure of it, being broad in one face and narrow in another.
constexpr double kGreekEmFrom = 1.25;

bool startsWithDigit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

bool hasLetter(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        if (u_isalpha(c)) return true;
        i += U16_LENGTH(c);
    }
    return false;
}

// Hebrew marks an abbreviation or a letter standing for a number with a geresh or gershayim,
// which the line model has no glyph for: it reads straight or curly quotes in their place.
// Two single marks side by side are one gershayim.
void restoreHebrewMarks(RecognizedWord& w) {
    static const std::vector<std::string> single = {"'", "\u2019", "\u2018", "`", "\u00B4", "\u2032"};
    static const std::vector<std::string> twin = {"\"", "\u201D", "\u201C", "\u201E", "\u2033"};
    const std::string geresh = "\u05F3", gershayim = "\u05F4";
    const auto isLetter = [&](std::size_t i) { return i < w.symbols.size() && HebrewMarks::isLetter(w.symbols[i].text); };
    for (std::size_t i = 1; i < w.symbols.size(); ++i) {
        auto& s = w.symbols[i];
        if (!isLetter(i - 1) && w.symbols[i - 1].text != geresh) continue;  // a mark follows its letter
        // Gershayim stands before a word's last letter; after the word a double mark is a quote.
        if (std::find(twin.begin(), twin.end(), s.text) != twin.end()) {
            if (isLetter(i + 1)) s.text = gershayim;
        } else if (std::find(single.begin(), single.end(), s.text) != single.end()) {
            s.text = geresh;
        }
    }
    for (std::size_t i = 0; i + 1 < w.symbols.size(); ++i)
        if (w.symbols[i].text == geresh && w.symbols[i + 1].text == geresh) {
            w.symbols[i].text = gershayim;
            w.symbols[i].box = w.symbols[i].box.united(w.symbols[i + 1].box);
            w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
}

// The height of the label's lower-case letters without ascenders, from the engine's symbol
// boxes (rough one by one, steady as a median).
std::optional<double> xHeightOf(const std::vector<RecognizedWord>& words) {
    std::vector<PixelRect> boxes;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (s.text.size() == 1 && std::string_view("acemnorsuvwxz").find(s.text[0]) != std::string_view::npos)
                boxes.push_back(s.box);
    if (boxes.size() < 2) return std::nullopt;
    return LabelSplitter::medianHeight(boxes);
}

// Without such letters, an x-height from the label's figures: screen faces set their small
// letters about seven tenths as tall as their lining figures.
std::optional<double> xHeightBesideFigures(const std::vector<RecognizedWord>& words) {
    if (const auto x = xHeightOf(words)) return x;
    std::vector<PixelRect> figures;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (s.text.size() == 1 && s.text[0] >= '0' && s.text[0] <= '9') figures.push_back(s.box);
    if (figures.empty()) return std::nullopt;
    return 0.7 * LabelSplitter::medianHeight(figures);
}

// The detector's mark under the middle of `box`, else `box` itself.
PixelRect inkOf(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    const double cx = box.centerX(), cy = box.centerY();
    const PixelRect* best = nullptr;
    for (const auto& g : glyphs)
        if (cx >= g.x - 2 && cx <= g.right() + 2 && cy >= g.y - 2 && cy <= g.bottom() + 2 &&
            (!best || g.area() < best->area()))
            best = &g;
    return best ? *best : box;
}

// The detector's mark under the middle of `box`, if any.
std::optional<PixelRect> markUnder(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    const PixelRect ink = inkOf(box, glyphs);
    return std::find(glyphs.begin(), glyphs.end(), ink) != glyphs.end() ? std::optional<PixelRect>(ink) : std::nullopt;
}

// The small mark (shorter than `maxHeight`) at the top of the engine's box of a symbol: the
// ink of an apostrophe or a quote.
std::optional<PixelRect> smallMarkOver(const PixelRect& box, const std::vector<PixelRect>& glyphs, double maxHeight) {
    std::optional<PixelRect> best;
    int bestOverlap = 0;
    for (const auto& g : glyphs) {
        if (g.height > maxHeight || g.y > box.y + box.height / 2) continue;
        const int overlap = std::min(g.right(), box.right() + 4) - std::max(g.x, box.x - 4);
        if (overlap > bestOverlap) best = g, bestOverlap = overlap;
    }
    return best;
}

// The mark of `window` that starts in its top quarter (`topShare` of it) and ends above its
// bottom, clear of its sides (an apostrophe or an accent above letters that reach through the
// window): the leftmost, or the one nearest column `nearX`.
std::optional<SmallMark> markAbove(Pix* gray, const PixelRect& window, std::optional<int> nearX = std::nullopt,
                                   double topShare = 0.25) {
    const InkWindow ink(gray, window);
    std::optional<SmallMark> best;
    for (const auto& points : ink.marks()) {
        const SmallMark m = smallMarkOf(points);
        const PixelRect& r = ink.rect();
        // Cut by the window's bottom or sides, it is part of a larger mark.
        if (m.box.height < 3 || m.box.bottom() >= r.bottom() || m.box.x <= r.x || m.box.right() >= r.right() ||
            m.box.y > r.y + topShare * r.height)
            continue;
        const bool better = !best || (nearX ? std::abs(m.box.centerX() - *nearX) < std::abs(best->box.centerX() - *nearX)
                                            : m.box.x < best->box.x);
        if (better) best = m;
    }
    return best;
}

// The stem of an accented i ends at the gap under its accent: as tall as the capitals for "Í",
// about the x-height for "í". Heights in ink rows of the screenshot.
std::optional<int> inkHeight(Pix* gray, const PixelRect& box, bool belowGap) {
    const InkWindow ink(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (ink.empty()) return std::nullopt;
    const PixelRect& r = ink.rect();
    int bottom = r.bottom() - 1;
    while (bottom >= r.y && !ink.rowHasInk(bottom)) --bottom;
    int top = bottom;
    if (belowGap) {
        while (top > r.y && ink.rowHasInk(top - 1)) --top;
    } else {
        for (int y = r.y; y <= bottom; ++y)
            if (ink.rowHasInk(y)) {
                top = y;
                break;
            }
    }
    return bottom >= top ? std::optional<int>(bottom - top + 1) : std::nullopt;
}

std::string lowerAccentedI(const std::string& s) {
    if (s == "\u00cd") return "\u00ed";
    if (s == "\u00cc") return "\u00ec";
    if (s == "\u00ce") return "\u00ee";
    if (s == "\u00cf") return "\u00ef";
    return {};
}

bool isUpperOrDigit(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    return u.length() > 0 && (u_isupper(u.char32At(0)) || u_isdigit(u.char32At(0)));
}

bool isAsciiDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

// An "Í" after other letters whose stem stands clearly shorter than the word's capitals is a
// lower-case "í" ("Sí", "aquí").
void lowerShortAccentedI(RecognizedWord& w, const std::vector<PixelRect>& glyphs, Pix* gray) {
    if (!gray) return;
    for (std::size_t i = 1; i < w.symbols.size(); ++i) {
        const std::string lower = lowerAccentedI(w.symbols[i].text);
        if (lower.empty()) continue;
        std::optional<int> capitals;
        for (std::size_t k = 0; k < w.symbols.size(); ++k)
            if (k != i && isUpperOrDigit(w.symbols[k].text) && lowerAccentedI(w.symbols[k].text).empty())
                if (const auto h = inkHeight(gray, inkOf(w.symbols[k].box, glyphs), false)) capitals = std::max(capitals.value_or(0), *h);
        const auto stem = inkHeight(gray, inkOf(w.symbols[i].box, glyphs), true);
        if (capitals && stem && *stem < 0.85 * *capitals) w.symbols[i].text = lower;
    }
}

bool isCurrencySign(const std::string& s);

// The Greek and Cyrillic models run a currency sign set a word space after its amount into it
// ("60₽?" for "60 ₽?").
bool isSignAfterAmount(const std::vector<RecognizedSymbol>& symbols, std::size_t i, bool alphabetLine) {
    return alphabetLine && isAsciiDigit(symbols[i - 1].text) && isCurrencySign(symbols[i].text);
}

// The engine runs a number into its unit ("9h.") where the screen leaves a word space ("9 h."),
// and a unit into the number after it ("7 h15"): a digit and a letter set as far apart as the
// label's words are cut into two words. It runs
// short words together too ("il y" read "ily"): two letters of a spaced script whose ink stands
// as far apart as the label's other words do, and far wider than its letters, are cut apart,
// and so are an amount and the sign after it.
void splitNumberFromUnit(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, double xHeight) {
    const bool alphabetLine = holdsGreekOrCyrillicLetter(words);
    int wordGap = INT_MAX;
    for (std::size_t k = 1; k < words.size(); ++k)
        wordGap = std::min(wordGap, words[k].box.x - words[k - 1].box.right());
    const double limit = std::max(0.5 * xHeight, wordGap == INT_MAX ? 0.0 : 0.8 * wordGap);
    // Gaps on the ink of the symbols, between words and inside them.
    std::vector<int> spaces, letterGaps;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const auto& symbols = words[k].symbols;
        if (symbols.empty()) continue;
        if (k > 0 && !words[k - 1].symbols.empty())
            spaces.push_back(inkOf(symbols.front().box, glyphs).x - inkOf(words[k - 1].symbols.back().box, glyphs).right());
        for (std::size_t i = 1; i < symbols.size(); ++i) {
            const PixelRect left = inkOf(symbols[i - 1].box, glyphs), right = inkOf(symbols[i].box, glyphs);
            if (left != right) letterGaps.push_back(right.x - left.right());
        }
    }
    const bool measured = !glyphs.empty() && spaces.size() >= 2 && letterGaps.size() >= 4;
    const double space = measured ? upperMedian(spaces) : 0, tight = measured ? std::max(1, upperMedian(letterGaps)) : 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        auto& symbols = words[k].symbols;
        for (std::size_t i = 1; i < symbols.size(); ++i) {
            const bool unit = (isAsciiDigit(symbols[i - 1].text) && hasLetter(symbols[i].text)) ||
                              (hasLetter(symbols[i - 1].text) && isAsciiDigit(symbols[i].text));
            const bool sign = measured && isSignAfterAmount(symbols, i, alphabetLine);
            const bool letters = sign || (measured && ScriptText::isSpacedScriptLetter(symbols[i - 1].text) &&
                                          ScriptText::isSpacedScriptLetter(symbols[i].text));
            if (!unit && !letters) continue;
            const PixelRect left = inkOf(symbols[i - 1].box, glyphs), right = inkOf(symbols[i].box, glyphs);
            const int gap = right.x - left.right();
            if (left == right) continue;
            // Letters are measured on their own marks only, not on the engine's rough boxes, and
            // only where no other mark stands between them (the boxes drift off their letters).
            const bool between = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
                return g.centerX() > left.right() && g.centerX() < right.x;
            });
            if (!unit && (!markUnder(symbols[i - 1].box, glyphs) || !markUnder(symbols[i].box, glyphs) || between)) continue;
            // Figures and signs fill their width where letters leave room at their sides: the space
            // before a sign measures narrower than the line's word spaces, yet far wider than its letters'.
            const double spaceFrom = sign ? 0.6 : 0.8, tightTimes = sign ? 2 : 3;
            if (unit ? gap < limit : gap < spaceFrom * space || gap < tightTimes * tight || gap < 0.25 * xHeight) continue;
            splitWordAt(words, k, i);
            break;
        }
    }
}

// Most Cyrillic lower-case letters are small capitals in shape ("цию"), which the line model
// reads as capitals ("ЦИЮ") and sets apart as a word of their own. A word of such capitals
// whose ink stands at the label's x-height, beside lower-case words, is lower-case; set as
// close to the word before it as letters stand, it is the end of that word.
void lowerCyrillicSmallCapitals(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    if (glyphs.empty() || words.size() < 2) return;
    static const std::u32string plain = U"\u0430\u0432\u0433\u0435\u0436\u0437\u0438\u043A\u043B\u043C\u043D"
                                        U"\u043E\u043F\u0441\u0442\u0445\u0447\u0448\u044A\u044B\u044C\u044D\u044E\u044F";
    const auto firstOf = [](const std::string& t) {
        const icu::UnicodeString u = icu::UnicodeString::fromUTF8(t);
        return u.length() ? u.char32At(0) : UChar32(0);
    };
    std::vector<int> tops, heights;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (plain.find(static_cast<char32_t>(firstOf(s.text))) != std::u32string::npos)
                if (const auto ink = markUnder(s.box, glyphs)) tops.push_back(ink->y), heights.push_back(ink->height);
    if (tops.size() < 3) return;
    const int xTop = upperMedian(tops), xHeight = upperMedian(heights);
    for (std::size_t k = 1; k < words.size(); ++k) {
        auto& symbols = words[k].symbols;
        const bool smallCapitals = symbols.size() >= 2 && std::all_of(symbols.begin(), symbols.end(), [&](const RecognizedSymbol& s) {
            const UChar32 c = firstOf(s.text);
            UErrorCode status = U_ZERO_ERROR;
            if (!u_isupper(c) || uscript_getScript(c, &status) != USCRIPT_CYRILLIC) return false;
            const auto ink = markUnder(s.box, glyphs);
            return ink && ink->y >= xTop - 0.15 * xHeight;
        });
        if (!smallCapitals) continue;
        for (auto& s : symbols) {
            icu::UnicodeString u = icu::UnicodeString::fromUTF8(s.text);
            s.text.clear();
            u.toLower().toUTF8String(s.text);
        }
        words[k].rejoinText();
        auto& before = words[k - 1];
        if (before.symbols.empty() || !ScriptText::isSpacedScriptLetter(before.symbols.back().text)) continue;
        const int gap = inkOf(symbols.front().box, glyphs).x - inkOf(before.symbols.back().box, glyphs).right();
        if (gap >= 0.45 * xHeight) continue;
        before.symbols.insert(before.symbols.end(), symbols.begin(), symbols.end());
        before.fitToSymbols();
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
        --k;
    }
}

bool isGreekLetter(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    if (u.length() == 0) return false;
    const UChar32 c = u.char32At(0);
    return (c >= 0x0386 && c <= 0x03CE) || (c >= 0x1F00 && c <= 0x1FFF);
}

// The height a dash's length is measured against: three quarters of the label's digits' and
// capitals' ink (faces differ less in cap height than in x-height), else its x-height, else half
// its words' height (a script with neither, whose ascenders differ by face: a rougher measure).
struct DashScale {
    double height;
    double enFrom = 0.7; // lengths from here on are no hyphen
    double emFrom = 1.1;
    // A Latin line's own measure of an em dash, from the step of its small letters: faces set an
    // en dash about one small letter long and an em dash about two, whatever their capitals'
    // height. A dash standing between words, long against the capitals but short of it, is an
    // en dash.
    std::optional<double> emFromPitch = std::nullopt;
};

bool isSmallLatinLetter(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    if (u.length() == 0 || u.length() != U16_LENGTH(u.char32At(0))) return false;
    const UChar32 c = u.char32At(0);
    UErrorCode status = U_ZERO_ERROR;
    return u_islower(c) && uscript_getScript(c, &status) == USCRIPT_LATIN;
}

// The median step from one small Latin letter to the next in a word; none below a few steps.
std::optional<double> smallLetterPitch(const std::vector<RecognizedWord>& words) {
    std::vector<double> steps;
    for (const auto& w : words)
        for (std::size_t i = 1; i < w.symbols.size(); ++i) {
            if (!isSmallLatinLetter(w.symbols[i - 1].text) || !isSmallLatinLetter(w.symbols[i].text)) continue;
            steps.push_back(w.symbols[i].box.centerX() - w.symbols[i - 1].box.centerX());
        }
    if (steps.size() < kLeastPitchSteps) return std::nullopt;
    return upperMedian(steps);
}

std::optional<DashScale> dashScale(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                const std::optional<double>& xHeight) {
    const auto measures = [](const std::string& text) {
        return (text.size() == 1 && ((text[0] >= '0' && text[0] <= '9') || (text[0] >= 'A' && text[0] <= 'Z'))) ||
               HebrewMarks::isLetter(text);
    };
    std::vector<PixelRect> tall, capitals;
    std::size_t hebrew = 0, greek = 0, letters = 0;
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            if (hasLetter(s.text)) ++letters;
            if (isGreekLetter(s.text)) ++greek;
            if (measures(s.text)) {
                tall.push_back(inkOf(s.box, glyphs));
                if (HebrewMarks::isLetter(s.text)) ++hebrew;
            } else if (ScriptText::isCyrillicOrGreekCapital(s.text)) {
                capitals.push_back(inkOf(s.box, glyphs));
            }
        }
    // A mark shared with a symbol of another height is the height of their ink together ("F열"
    // touching, a figure's box stretched over the syllable after it, a capital run into the
    // cedilla or accent of a letter beside it): the others measure, where there are any.
    std::vector<PixelRect> own;
    for (const auto& t : tall) {
        bool alone = true;
        for (const auto& w : words)
            for (const auto& s : w.symbols)
                alone = alone && (s.box.centerX() < t.x || s.box.centerX() >= t.right() || measures(s.text));
        if (alone) own.push_back(t);
    }
    if (!own.empty()) tall = std::move(own);
    // Greek and Cyrillic capitals measure only a line without figures or Latin capitals: the
    // model reads some of their small letters as capitals ("1-Й"), which figures do not mislead.
    if (tall.empty()) tall = std::move(capitals);
    if (!tall.empty()) {
        DashScale scale{0.75 * LabelSplitter::medianHeight(tall)};
        // Hebrew letters stand lower than capitals: against them an en dash measures up to about
        // 1.15 and an em dash about twice that; the bound between them lies well clear of both.
        if (2 * hebrew > tall.size()) scale.emFrom = kHebrewEmFrom;
        else if (2 * greek > letters) scale.emFrom = kGreekEmFrom;
        if (const auto pitch = smallLetterPitch(words); pitch && *pitch > 0)
            scale.emFromPitch = kEmPitches * *pitch / scale.height;
        return scale;
    }
    if (xHeight) return DashScale{*xHeight};
    std::vector<PixelRect> boxes;
    for (const auto& w : words) boxes.push_back(w.box);
    if (boxes.empty()) return std::nullopt;
    return DashScale{0.5 * LabelSplitter::medianHeight(boxes), 0.7, 1.5};
}

// A dash set apart among Hangul is measured against the syllables' ink: the Korean faces draw
// their figures taller or shorter against it, one face's en dash as short against them as
// another's hyphen, where against the syllables an en dash is about half their height and an em
// dash most of it.
std::optional<DashScale> syllableDashScale(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    std::vector<PixelRect> syllables;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (HangulSyllables::isSyllableSymbol(s.text)) {
                // A syllable is several marks: all those whose middle its box holds.
                PixelRect ink;
                for (const auto& g : glyphs)
                    if (g.centerX() >= s.box.x && g.centerX() <= s.box.right() && g.centerY() >= s.box.y &&
                        g.centerY() <= s.box.bottom())
                        ink = ink.united(g);
                if (!ink.empty()) syllables.push_back(ink);
            }
    if (syllables.size() < 2) return std::nullopt;
    return DashScale{LabelSplitter::medianHeight(syllables), 0.35, 0.7};
}

// A hyphen, an en dash or an em dash by its drawn length against the scale.
const char* dashOfLength(double length, const DashScale& scale) {
    return length < scale.enFrom ? "-" : length < std::max(scale.emFrom, scale.emFromPitch.value_or(0)) ? "\u2013" : "\u2014";
}

// The dash's own mark: the detector's when it is a flat bar, else the flat bar nearest it that
// the screenshot shows about its neighbours (the detector joins a dash to letters set close);
// `measured` tells which.
struct DashInk {
    PixelRect box;
    bool measured = false;
    friend bool operator==(const DashInk&, const DashInk&) = default;
};

// The detector's marks are the ink grown by the contrast mask's pixel on each side; a mark found
// on the screenshot (`DashInk::measured`) is that much narrower.
int dashWidth(const DashInk& ink) { return ink.box.width + (ink.measured ? 2 : 0); }

std::optional<DashInk> dashInk(const RecognizedWord& w, std::size_t i, const std::vector<PixelRect>& glyphs, Pix* gray,
                                 double scale) {
    const auto flat = [scale](const PixelRect& r) {
        return r.height > 0 && r.height <= 0.4 * scale && r.height <= 0.5 * r.width;
    };
    const PixelRect& box = w.symbols[i].box;
    if (const PixelRect ink = inkOf(box, glyphs); flat(ink)) return DashInk{ink};
    // A leading sign's box stretched over the line's height misses its bar's middle: the flat
    // mark inside it.
    for (const auto& g : glyphs)
        if (i == 0 && flat(g) && g.centerX() >= box.x && g.centerX() <= box.right() && g.centerY() >= box.y &&
            g.centerY() <= box.bottom())
            return DashInk{g};
    if (!gray) return std::nullopt;
    const int reach = static_cast<int>(std::lround(scale));
    // The engine's boxes may sit a symbol off: look across both neighbours.
    const int pad = std::max(2, reach / 4);
    const PixelRect before = i > 0 ? w.symbols[i - 1].box : PixelRect{box.x - reach, box.y, reach, box.height};
    const PixelRect after = i + 1 < w.symbols.size() ? w.symbols[i + 1].box : PixelRect{box.right(), box.y, reach, box.height};
    // Either way round: a right-to-left word holds its symbols from the right.
    const int left = std::min(before.x, after.x) - pad;
    const int right = std::max(before.right(), after.right()) + pad;
    const InkWindow window(gray, {left, w.box.y - 2, right - left, w.box.height + 4});
    std::optional<PixelRect> best;
    for (const auto& points : window.marks()) {
        const PixelRect r = smallMarkOf(points).box;
        // A mark cut by the window is part of a neighbour.
        if (!flat(r) || r.x <= window.rect().x || r.right() >= window.rect().right()) continue;
        if (!best || std::abs(r.centerX() - box.centerX()) < std::abs(best->centerX() - box.centerX())) best = r;
    }
    if (!best) return std::nullopt;
    return DashInk{*best, true};
}

bool isCurrencySign(const std::string& s) {
    return s == "$" || s == "\u20AC" || s == "\u00A3" || s == "\u00A5" || s == "\uFFE5" || s == "\u20A9" || s == "\u20AA" ||
           s == "\u0E3F" || s == "\u20BD" || s == "\u20B4";
}

// A dollar named by its country's capitals ("R$", "NT$", "US$") starts at symbol `from`.
bool opensDollarCode(const RecognizedWord& w, std::size_t from) {
    std::size_t k = from;
    while (k < w.symbols.size() && k - from < 3 && w.symbols[k].text.size() == 1 && w.symbols[k].text[0] >= 'A' &&
           w.symbols[k].text[0] <= 'Z')
        ++k;
    return k > from && k < w.symbols.size() && w.symbols[k].text == "$";
}

// A dash inside a word ("Mon–Fri", "9:00–17:00") by its drawn length, as between words; a long
// one opening an amount is a minus sign. The engine may read one long dash as two ("--").
// `next`: what follows the dash, in its word or the next one ("-" "¥350").
void mendDashesInWord(RecognizedWord& w, const std::vector<PixelRect>& glyphs, Pix* gray, const DashScale& scale,
                      const std::string& next) {
    // A geresh or gershayim makes a letter a numeral ("א׳–ה׳").
    auto numeralMark = [](const std::string& s) { return s == "\u05F3" || s == "\u05F4"; };
    auto joins = [&](const std::string& s) { return hasLetter(s) || startsWithDigit(s) || s == "." || s == ")" || numeralMark(s); };
    for (std::size_t i = 0; i < w.symbols.size() && (w.symbols.size() > 1 || !next.empty()); ++i) {
        if (!ScriptText::isDash(w.symbols[i].text)) continue;
        // Only a dash that is a mark of its own tells its length; one touching its neighbour
        // ("-€" in tight type) is left as read.
        const auto ink = dashInk(w, i, glyphs, gray, scale.height);
        // A long dash run into the sign after it ("−₩" set tight) that opens an amount is its minus.
        if (!ink && i == 0 && w.symbols.size() > 1 && (w.symbols[0].text == "\u2013" || w.symbols[0].text == "\u2014") &&
            (startsWithDigit(w.symbols[1].text) || isCurrencySign(w.symbols[1].text)))
            w.symbols[0].text = "\u2212";
        if (!ink) continue;
        if (i + 1 < w.symbols.size() && ScriptText::isDash(w.symbols[i + 1].text) && dashInk(w, i + 1, glyphs, gray, scale.height) == ink) {
            w.symbols[i].box = w.symbols[i].box.united(w.symbols[i + 1].box);
            w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
        auto& s = w.symbols[i];
        const double length = dashWidth(*ink) / scale.height;
        if (i == 0) {
            const std::string& after = w.symbols.size() > 1 ? w.symbols[1].text : next;
            if (startsWithDigit(after) || isCurrencySign(after) || opensDollarCode(w, i + 1))
                s.text = length < scale.enFrom ? "-" : "\u2212";
        } else if (i + 1 < w.symbols.size() && joins(w.symbols[i - 1].text) && joins(w.symbols[i + 1].text)) {
            // Between figures a dash is a range's en dash unless plainly short. The small
            // letters' step weighs only a dash spaced from its words: set tight, a face's em
            // dash may be as short against its wide letters as an en dash.
            DashScale here = scale;
            here.emFromPitch.reset();
            const bool letterRange = numeralMark(w.symbols[i - 1].text) && i + 2 < w.symbols.size() && numeralMark(w.symbols[i + 2].text);
            const bool range = (startsWithDigit(w.symbols[i - 1].text) && startsWithDigit(w.symbols[i + 1].text)) || letterRange;
            if (range) here.enFrom = 0.6;
            // Hebrew letters are broad: a serif face's en dash between them runs long against their height.
            if (letterRange) here.emFrom = kHebrewEmFrom;
            // A length measured on the screenshot, near the line between a hyphen and an en
            // dash, does not overrule the engine; between letters a long hyphen ("Wi-Fi") is
            // common, so the measure must be plainly long, and it is the ink's own width, without
            // the mask's pixels, that the band was set on.
            const bool betweenLetters = hasLetter(w.symbols[i - 1].text) && hasLetter(w.symbols[i + 1].text);
            const double drawn = betweenLetters ? ink->box.width / scale.height : length;
            if (ink->measured && drawn >= here.enFrom - 0.1 && drawn < here.enFrom + (range ? 0.1 : 0.2)) continue;
            s.text = dashOfLength(drawn, here);
        }
    }
}

// A figure ends right before symbol `i`, or a short unit after one does ("9h", "10am").
bool followsFigure(const RecognizedWord& w, std::size_t i) {
    std::size_t k = i;
    while (k > 0 && i - k < 2 && hasLetter(w.symbols[k - 1].text) && !startsWithDigit(w.symbols[k - 1].text)) --k;
    return k > 0 && startsWithDigit(w.symbols[k - 1].text);
}

// A dash between letters as long as the label's range dash between figures is the same glyph
// ("Mon–Fri 9:00–17:00", "seg–sex 9h–17h"): an en dash too, where its length alone is too near
// a long hyphen's to tell.
void matchRangeDashes(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray,
                      const DashScale& scale) {
    std::vector<int> ranges;
    for (const auto& w : words)
        for (std::size_t i = 1; i + 1 < w.symbols.size(); ++i)
            if (w.symbols[i].text == "\u2013" && followsFigure(w, i) && startsWithDigit(w.symbols[i + 1].text))
                if (const auto ink = dashInk(w, i, glyphs, gray, scale.height)) ranges.push_back(dashWidth(*ink));
    if (ranges.empty()) return;
    for (auto& w : words) {
        for (std::size_t i = 1; i + 1 < w.symbols.size(); ++i) {
            if (w.symbols[i].text != "-" || !hasLetter(w.symbols[i - 1].text) || !hasLetter(w.symbols[i + 1].text)) continue;
            const auto ink = dashInk(w, i, glyphs, gray, scale.height);
            if (!ink) continue;
            const int width = dashWidth(*ink);
            if (std::any_of(ranges.begin(), ranges.end(), [&](int r) { return std::abs(r - width) <= std::max(1.0, 0.08 * r); }))
                w.symbols[i].text = "\u2013";
        }
        w.rejoinText();
    }
}

bool isOpeningQuote(const std::string& s) { return s == "\u00AB" || s == "\u201C" || s == "\u201E" || s == "\u2039"; }
bool isClosingQuote(const std::string& s) { return s == "\u00BB" || s == "\u201D" || s == "\u203A"; }

// Han, kana, Hangul and Thai: quotes hug these lines' words whatever gap their glyphs leave.
bool hasUnspacedScript(const std::vector<RecognizedWord>& words) {
    for (const auto& w : words) {
        const icu::UnicodeString u = icu::UnicodeString::fromUTF8(w.text);
        for (int32_t i = 0; i < u.length(); i += U16_LENGTH(u.char32At(i))) {
            UErrorCode status = U_ZERO_ERROR;
            const UScriptCode script = uscript_getScript(u.char32At(i), &status);
            if (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
                script == USCRIPT_HANGUL || script == USCRIPT_THAI)
                return true;
        }
    }
    return false;
}

// French sets a space inside its guillemets ("« Famille »"); the engine may run the mark into the
// word. A quote mark at a word's end whose ink stands from the letter beside it about as far as a
// word space (nearly half the x-height) is a word of its own.
void splitSpacedQuotes(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, double xHeight) {
    if (glyphs.empty() || hasUnspacedScript(words)) return;
    const double apart = 0.45 * xHeight;
    // A double quote is two marks: its ink is every mark whose middle lies in the symbol's box.
    auto inkUnder = [&](const PixelRect& box) {
        PixelRect ink;
        for (const auto& g : glyphs)
            if (g.centerX() >= box.x - 2 && g.centerX() <= box.right() + 2 && g.centerY() >= box.y - 2 &&
                g.centerY() <= box.bottom() + 2)
                ink = ink.united(g);
        return ink;
    };
    auto spaced = [&](const RecognizedSymbol& a, const RecognizedSymbol& b) {
        const PixelRect left = inkUnder(a.box), right = inkUnder(b.box);
        return !left.empty() && !right.empty() && left.intersected(right).empty() && right.x - left.right() >= apart;
    };
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::size_t n = words[k].symbols.size();
        if (n < 2) continue;
        if (isClosingQuote(words[k].symbols[n - 1].text) && hasLetter(words[k].symbols[n - 2].text) &&
            spaced(words[k].symbols[n - 2], words[k].symbols[n - 1]))
            splitWordAt(words, k, n - 1);
        if (words[k].symbols.size() >= 2 && isOpeningQuote(words[k].symbols[0].text) && hasLetter(words[k].symbols[1].text) &&
            spaced(words[k].symbols[0], words[k].symbols[1])) {
            splitWordAt(words, k, 1);
            ++k;
        }
    }
}

} // namespace

void toGreekScreenLetters(RecognizedWord& w) {
    // The model's Greek has no mu of its own: among Greek letters its micro sign is one.
    if (std::none_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return isGreekLetter(s.text); }))
        return;
    // Now and then it reads one glyph under both its mu and its micro sign ("μµ"), two boxes that
    // share the glyph's columns: that is one letter.
    for (std::size_t i = 1; i < w.symbols.size(); ++i) {
        RecognizedSymbol &a = w.symbols[i - 1], &b = w.symbols[i];
        const bool twoCodes = (a.text == "\u03BC" && b.text == "\u00B5") || (a.text == "\u00B5" && b.text == "\u03BC");
        const int shared = std::min(a.box.right(), b.box.right()) - std::max(a.box.x, b.box.x);
        if (!twoCodes || shared <= 0.25 * std::min(a.box.width, b.box.width)) continue;
        a.box = a.box.united(b.box);
        w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i));
        w.rejoinText();
        --i;
    }
    for (auto& s : w.symbols)
        if (s.text == "\u00B5") s.text = "\u03BC";
    AccentMarks::toMonotonicGreek(w);
}

void refineReadings(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray) {
    HebrewMarks::readFromInk(words, gray);
    HebrewRepeatedMarks::mend(words, gray);
    HebrewRepeatedMarks::dropFiguresReadTwice(words, glyphs);
    const bool prose = std::count_if(words.begin(), words.end(), [](const RecognizedWord& w) { return hasLetter(w.text); }) >= 2;
    PunctuationInk::restoreMiddleDots(words, glyphs, gray);
    PunctuationInk::separateSpacedDashes(words, glyphs);
    const auto xHeight = xHeightOf(words);
    const auto scale = dashScale(words, glyphs, xHeight);
    const auto spacedScale = syllableDashScale(words, glyphs);
    for (auto& w : words) {
        // A lone capital I among words is drawn as a plain bar; the model takes it for "|".
        if (prose && !w.symbols.empty() && w.symbols.front().text == "|" &&
            std::all_of(w.symbols.begin() + 1, w.symbols.end(), [](const RecognizedSymbol& s) {
                return hasLetter(s.text) || s.text == "'" || s.text == "\u2019";
            }))
            w.symbols.front().text.assign(1, 'I');
        // A dash standing between words: its length tells a hyphen from an en or em dash.
        if (w.symbols.size() == 1 && ScriptText::isDash(w.symbols.front().text) && scale && words.size() > 1) {
            const DashScale& apart = spacedScale ? *spacedScale : *scale;
            if (const auto ink = dashInk(w, 0, glyphs, gray, apart.height))
                w.symbols.front().text = dashOfLength(dashWidth(*ink) / apart.height, apart);
        }
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            auto& s = w.symbols[i];
            // An apostrophe drawn as a tilted comma (’) is about half as wide as it is tall; a
            // straight one is a narrow wedge.
            if (s.text == "'" && xHeight) {
                if (const auto mark = smallMarkOver(s.box, glyphs, 0.75 * *xHeight);
                    mark && mark->width >= 0.55 * mark->height)
                    s.text = "\u2019";
            }
            // An apostrophe that touches its letter ("t’", "I’") is no mark of its own: its
            // shape is read from the screenshot, above the letters beside it. Its faint top row
            // may fall short of the ink, a few rows under the letters' top: the leftmost mark
            // starting in the window's top third is it too, ahead of the dot of an "i" after it;
            // a few rows tall, it leans by a pixel at most.
            if (s.text == "'" && gray && i > 0) {
                const int left = w.symbols[i - 1].box.centerX();
                const int right = i + 1 < w.symbols.size() ? w.symbols[i + 1].box.right() : s.box.right() + 4;
                const int band = static_cast<int>(std::lround(0.7 * w.box.height));
                const PixelRect window{left, w.box.y - 3, right - left, band + 3};
                const auto atTop = markAbove(gray, window);
                const auto underTop = markAbove(gray, window, std::nullopt, 1.0 / 3);
                if ((atTop && leans(*atTop, 1)) || (underTop && leans(*underTop, 1, underTop->box.height <= 6 ? 1.0 : 1.5)))
                    s.text = "\u2019";
            }
            // The engine reads an accented i as a plain one; the accent's slant shows it.
            if (s.text == "i" && gray) {
                const int top = w.box.y - 3;
                // An acute over a thin sans stem reaches well past it on both sides.
                const int side = std::max(4, static_cast<int>(0.2 * w.box.height));
                const PixelRect window{s.box.x - side, top, s.box.width + 2 * side, (s.box.bottom() - top) / 2};
                if (const auto mark = markAbove(gray, window, s.box.centerX()); mark && mark->box.width >= 3)
                    s.text = leans(*mark, 1) ? "\u00ed" : leans(*mark, -1) ? "\u00ec" : s.text;
            }
            if (s.text == "\u00a7" && i + 1 < w.symbols.size() && startsWithDigit(w.symbols[i + 1].text)) s.text = "$";
        }
        // Three full stops ending a word are the ellipsis that screens draw.
        const std::size_t n = w.symbols.size();
        if (n >= 3 && w.symbols[n - 1].text == "." && w.symbols[n - 2].text == "." && w.symbols[n - 3].text == ".") {
            RecognizedSymbol ellipsis{"\u2026", w.symbols[n - 3].box.united(w.symbols[n - 2].box).united(w.symbols[n - 1].box),
                                      std::min({w.symbols[n - 3].confidence, w.symbols[n - 2].confidence,
                                                w.symbols[n - 1].confidence})};
            w.symbols.resize(n - 3);
            w.symbols.push_back(std::move(ellipsis));
        }
        lowerShortAccentedI(w, glyphs, gray);
        restoreHebrewMarks(w);
        toGreekScreenLetters(w);
        w.rejoinText();
    }
    if (scale)
        for (std::size_t k = 0; k < words.size(); ++k) {
            // A sign set apart opens only the label's first word.
            const bool opens = k == 0 && words.size() > 1 && words[0].symbols.size() == 1 && !words[1].symbols.empty();
            mendDashesInWord(words[k], glyphs, gray, *scale, opens ? words[1].symbols.front().text : std::string());
            words[k].rejoinText();
        }
    if (scale) matchRangeDashes(words, glyphs, gray, *scale);
    lowerCyrillicSmallCapitals(words, glyphs);
    AccentMarks::dropUnseenTonos(words, glyphs, gray);
    if (const auto unitHeight = xHeightBesideFigures(words)) splitNumberFromUnit(words, glyphs, *unitHeight);
    if (xHeight) splitSpacedQuotes(words, glyphs, *xHeight);
}

bool readsAsFigure(const std::string& reading) {
    return std::any_of(reading.begin(), reading.end(), [](char c) { return c >= '0' && c <= '9'; }) && !hasLetter(reading);
}

} // namespace kelvora
