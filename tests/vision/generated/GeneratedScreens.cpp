/*
 * Makes pictures of app-like screens together with the text, kind and ink box of each label drawn
 * on them. Label lists, one per language, feed the spec builders, which draw fonts, sizes,
 * contrasts and layouts from a seed; generateScreen then places a spec's labels, renders them and
 * measures where their ink landed. Choices come from Draw, so a seed repeats its screens, but the
 * number and order of draws matter: one more draw shifts those after it in the same sequence. The
 * spec's name matters too, since generateScreen takes its own seed from it.
 */
#include "vision/generated/GeneratedScreens.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>

namespace kelvora::testing {

namespace {

// The kind picks the size, weight and contrast ranges. Spec builders keep pointers to these
// entries, which stay valid because the lists are function-local statics that are not changed once
// built.
struct ListedLabel {
    const char* text;
    const char* kind;
};

const std::vector<std::pair<std::string, std::vector<ListedLabel>>>& labelLists() {
    static const std::vector<std::pair<std::string, std::vector<ListedLabel>>> lists = {
#include "vision/generated/ScreenLabels.inc"
    };
    return lists;
}

const std::vector<std::pair<std::string, std::vector<ListedLabel>>>& testLabelLists() {
    static const std::vector<std::pair<std::string, std::vector<ListedLabel>>> lists = {
#include "vision/generated/TestScreenLabels.inc"
    };
    return lists;
}

using LabelLists = std::vector<std::pair<std::string, std::vector<ListedLabel>>>;

// The development wording with short and status-bar items added, for the test set's layouts.
const LabelLists& layoutLabelLists() {
    static const LabelLists lists = [] {
        LabelLists out = labelLists();
        static const LabelLists extra = {
#include "vision/generated/LayoutLabels.inc"
        };
        // The extra labels go behind the ones the language already has. A language that appears
        // only in `extra` is left out, because the loop runs over the copied lists.
        for (auto& [language, labels] : out)
            for (const auto& [extraLanguage, more] : extra)
                if (extraLanguage == language) labels.insert(labels.end(), more.begin(), more.end());
        return out;
    }();
    return lists;
}

// A second development wording with every kind of its own, for the test set's layouts too.
const LabelLists& wordingLabelLists() {
    static const LabelLists lists = {
#include "vision/generated/WordingLabels.inc"
    };
    return lists;
}

// Nothing from labelLists is merged in here, unlike in layoutLabelLists, so these rows must
// themselves hold labels of the kinds that layoutSpecs takes, for each language.
const LabelLists& thirdWordingLabelLists() {
    static const LabelLists lists = {
#include "vision/generated/ThirdWordingLabels.inc"
    };
    return lists;
}

const LabelLists& fourthWordingLabelLists() {
    static const LabelLists lists = {
#include "vision/generated/FourthWordingLabels.inc"
    };
    return lists;
}

const LabelLists& fifthWordingLabelLists() {
    static const LabelLists lists = {
#include "vision/generated/FifthWordingLabels.inc"
    };
    return lists;
}

const LabelLists& sixthWordingLabelLists() {
    static const LabelLists lists = {
#include "vision/generated/SixthWordingLabels.inc"
    };
    return lists;
}

// Keeps the order of the lists.
std::vector<std::string> languagesOf(const std::vector<std::pair<std::string, std::vector<ListedLabel>>>& lists) {
    std::vector<std::string> out;
    for (const auto& [language, labels] : lists) out.push_back(language);
    return out;
}

// The renderer's families that suit a language's script, as an app on the platform shows it.
std::vector<std::string> familiesFor(const std::string& language) {
    // Families are picked by index, so reordering a list changes the font a given seed leads to.
    // Each list needs at least one name starting with "noto", because layoutSpecs picks from those
    // alone for part of its screens.
    if (language == "ja-JP") return {"noto-sans-cjk-jp", "noto-serif-cjk-jp"};
    if (language == "ko-KR") return {"noto-sans-cjk-kr", "noto-serif-cjk-kr"};
    if (language == "zh-Hans") return {"noto-sans-cjk-sc", "noto-serif-cjk-sc"};
    if (language == "zh-Hant") return {"noto-sans-cjk-tc", "noto-serif-cjk-tc"};
    if (language == "ar-SA") return {"noto-sans-arabic", "noto-naskh-arabic", "noto-kufi-arabic"};
    if (language == "he-IL") return {"noto-sans-hebrew", "noto-serif-hebrew"};
    if (language == "th-TH") return {"noto-sans-thai", "noto-serif-thai", "noto-looped-thai"};
    if (language == "ru-RU" || language == "uk-UA" || language == "el-GR")
        return {"noto-sans", "noto-serif", "noto-sans-display", "dejavu-sans", "dejavu-serif", "liberation-sans",
                "liberation-serif"};
    return {"noto-sans", "noto-serif", "noto-sans-display", "dejavu-sans", "dejavu-serif", "liberation-sans",
            "liberation-serif", "cantarell"};
}

// Decides in generateScreen which side a row starts from and how wrapped text is aligned.
bool rightToLeftLanguage(const std::string& language) { return language == "ar-SA" || language == "he-IL"; }

// splitmix64: the same numbers on every platform and standard library.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends can come up: between(0, 2) gives 0, 1 or 2, so a test for 0 holds about one time
    // in three. `high` must not be below `low`.
    int between(int low, int high) { return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1)); }
    // The shift keeps the top 53 bits, as many as a double holds exactly, and the divisor is 2^53.
    // The fraction therefore runs from 0 up to, but not including, 1.
    double real(double low, double high) { return low + (high - low) * static_cast<double>(next() >> 11) / 9007199254740992.0; }
    // Even on a log scale: as many ratios near 3:1 as near 15:1.
    double ratio(double low, double high) { return std::exp(real(std::log(low), std::log(high))); }
    // The list must not be empty, since its size is the divisor. The result refers into the list,
    // so a caller that passes a temporary has to copy the value within the same statement, as the
    // weight picks do.
    template <typename T>
    const T& pick(const std::vector<T>& items) { return items[next() % items.size()]; }

private:
    std::uint64_t state_;
};

// Undoes the sRGB transfer curve: an 8-bit channel becomes linear light from 0 to 1.
double channel(std::uint8_t v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1. Alpha plays no part.
double luminance(const fakes::Color& c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The inverse of channel(), rounded to the nearest step: 0.5 becomes 188. The clamp turns a target
// that no colour can reach into plain black or white.
std::uint8_t encoded(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    double c = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(c * 255));
}

// A grey at `ratio` against `under`, on the side with room for it (lighter on dark colours).
fakes::Color toneFor(const fakes::Color& under, double ratio, bool lighter) {
    // Solves the formula of contrastRatio for the unknown side. On white with a ratio of 4.5 the
    // target is 1.05 / 4.5 - 0.05 = 0.183, which encodes to grey 119. If the ratio is out of
    // reach, encoded() clamps and the real contrast is lower than the one asked for.
    const double l = luminance(under);
    double target = lighter ? ratio * (l + 0.05) - 0.05 : (l + 0.05) / ratio - 0.05;
    std::uint8_t g = encoded(target);
    return {g, g, g, 255};
}

const std::vector<fakes::Color>& buttonColours() {
    static const std::vector<fakes::Color> colours = {
        {0x1A, 0x73, 0xE8, 255}, {0x18, 0x80, 0x38, 255}, {0xD9, 0x30, 0x25, 255}, {0x62, 0x00, 0xEE, 255},
        {0xE8, 0x71, 0x0A, 255}, {0x00, 0x89, 0x7B, 255}, {0x24, 0x8A, 0x3D, 255}, {0x5E, 0x5C, 0xE6, 255}};
    return colours;
}

// The pixels of a drawn line, inside its element, that differ from what lies under it by a
// third of the text's own difference: its ink.
std::optional<fakes::Rect> inkBox(const fakes::RenderedScreen& screen, const fakes::TextPlacement& t,
                                  const fakes::Rect& element) {
    auto distance = [](const fakes::Color& a, const fakes::Color& b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    };
    // Text of 60 on a background of 255 differs by 195, so a pixel needs a difference of 65 to
    // count and the faint rim of a glyph is left out. The floor of 8 takes over for very pale
    // text, where a third would be next to nothing.
    const int threshold = std::max(8, distance(t.color, t.background) / 3);
    // The search area is the overlap of the screen, the placed line and the element, so pixels
    // outside any of the three cannot stretch the box.
    const int left = std::max({0, t.box.x, element.x}), top = std::max({0, t.box.y, element.y});
    const int right = std::min({screen.width, t.box.x + t.box.width, element.x + element.width});
    const int bottom = std::min({screen.height, t.box.y + t.box.height, element.y + element.height});
    // The box starts inside out, so the first ink pixel sets all four sides. An x1 still at -1
    // afterwards means that no ink was found.
    int x0 = right, y0 = bottom, x1 = -1, y1 = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (distance(screen.pixel(x, y), t.background) < threshold) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return std::nullopt;
    // Both ends are ink pixels, hence the + 1: columns 10 to 14 are 5 wide.
    return fakes::Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// `dark` tells later steps to make text and dividers lighter than the page instead of darker.
struct Background {
    fakes::Color colour;
    bool dark;
};

Background backgroundOf(const ScreenSpec& spec, std::uint64_t salt) {
    Draw draw(salt);
    // About one coloured screen in three is dark. The draw is made only for the coloured theme,
    // and any theme name other than the two tested here gives a light page.
    if (spec.theme == "dark" || (spec.theme == "coloured" && draw.between(0, 2) == 0)) {
        static const std::vector<fakes::Color> dark = {{0x12, 0x12, 0x12, 255}, {0x00, 0x00, 0x00, 255}, {0x1C, 0x1C, 0x1E, 255}};
        return {draw.pick(dark), true};
    }
    static const std::vector<fakes::Color> light = {{0xFF, 0xFF, 0xFF, 255}, {0xF7, 0xF7, 0xF7, 255}, {0xF2, 0xF2, 0xF7, 255}};
    return {draw.pick(light), false};
}

// Seeds depend on this value, so a change to either constant changes the generated screens. Unlike
// std::hash, it does not depend on the standard library. Reading the bytes as unsigned char keeps
// those above 127 from being sign-extended, and the unsigned product wraps by definition.
std::uint64_t hashOf(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

} // namespace

// The order of the arguments does not matter. Equal colours give 1, and black against white gives
// 1.05 / 0.05 = 21.
double contrastRatio(const fakes::Color& a, const fakes::Color& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const std::vector<std::string>& generatedLanguages() {
    static const std::vector<std::string> languages = languagesOf(labelLists());
    return languages;
}

// Places labels from the top down and keeps track of one current row. A label either starts a new
// row below it or joins it at the far end. Background, button colours and corner radii are drawn
// from the spec's name, so a renamed spec may look different even with the same labels.
GeneratedScreen generateScreen(const ScreenSpec& spec) {
    const std::uint64_t salt = hashOf(spec.name);
    const Background background = backgroundOf(spec, salt);
    // Only the first language counts; the en-US that the builders append does not turn the layout
    // round.
    const bool rtl = !spec.languages.empty() && rightToLeftLanguage(spec.languages.front());
    // The changed seed keeps these draws from repeating the sequence that backgroundOf has just
    // used.
    Draw draw(salt ^ 0x5bd1e995ull);
    fakes::ScreenDescription d;
    d.width = spec.width;
    d.height = spec.height;
    d.background = background.colour;
    d.darkMode = background.dark;
    // A card stands out a little from the screen: white on a grey page, a lighter grey on dark.
    const fakes::Color card = background.dark ? fakes::Color{0x2C, 0x2C, 0x2E, 255}
                              : background.colour.r == 0xFF ? fakes::Color{0xF2, 0xF2, 0xF7, 255}
                                                            : fakes::Color{0xFF, 0xFF, 0xFF, 255};
    const int margin = 60;
    int y = 150;
    // Top and bottom of the current row, and the space to leave below it. They are read when the
    // next row begins, so they must still describe the old row at that point.
    int rowTop = y, rowBottom = y, rowGap = 0;
    bool firstRow = true;
    std::optional<fakes::Rect> cardArea;
    std::vector<fakes::ScreenElement> dividers;
    auto endRow = [&] {
        if (firstRow) return;
        if (spec.dividers) {
            fakes::ScreenElement line;
            line.type = fakes::ElementType::box;
            line.id = "divider" + std::to_string(dividers.size());
            // The line lies in the middle of the gap: a row that ends at 300 with a gap of 40 gets
            // it at 320.
            line.frame = {margin, rowBottom + rowGap / 2, d.width - 2 * margin, 2};
            line.background = toneFor(background.colour, 1.3, background.dark);
            dividers.push_back(std::move(line));
        }
    };
    std::map<std::string, std::pair<std::string, fakes::Rect>> kinds;  // element id -> label kind, frame
    for (std::size_t i = 0; i < spec.labels.size(); ++i) {
        const LabelSpec& l = spec.labels[i];
        // On a screen 1080 wide, a plain label has 960 to use and a label on the card 864.
        const int inset = l.card ? margin + 48 : margin, usable = d.width - 2 * inset;
        const fakes::Color& under = l.card ? card : background.colour;
        fakes::ScreenElement e;
        e.type = l.button ? fakes::ElementType::button : fakes::ElementType::label;
        // The renderer hands this id back as the source of each text it placed, which is how the
        // label's kind is found again at the end.
        e.id = "label" + std::to_string(i);
        e.text = l.text;
        e.font = l.font;
        e.weight = l.weight;
        e.fontSize = l.size;
        // Buttons stay on one line even if a wrap width is set.
        if (l.wrapWidth > 0 && !l.button) {
            e.wrap = true;
            e.frame.width = std::min(l.wrapWidth, usable);
            if (rtl) e.align = fakes::TextAlign::right;
        }
        // A line wider than the screen is set smaller, as an app shrinks a title to fit.
        while (e.fontSize > 20 && fakes::elementFrame(e).width > usable) e.fontSize -= 2;
        if (l.button) {
            const fakes::Color& fill = draw.pick(buttonColours());
            e.background = fill;
            // Between a fifth of the font size and all of it: size 40 with a draw of 5 gives a
            // radius of 20.
            e.cornerRadius = e.fontSize * draw.between(2, 10) / 10;
            // White-ish text on the button, as dark as the ratio allows: never past white itself.
            e.color = toneFor(fill, std::min(l.contrast, contrastRatio({255, 255, 255, 255}, fill)), true);
        } else {
            e.color = toneFor(under, l.contrast, background.dark);
        }
        // Measured only now, because wrapping and the shrinking above change the size of the
        // frame.
        fakes::Rect frame = fakes::elementFrame(e);
        // The two sides swap for right-to-left languages. With width 1080, inset 60 and a frame of
        // 300, start is 60 and end 720; from right to left, start is 720 and end 60.
        const int start = rtl ? d.width - inset - frame.width : inset, end = rtl ? inset : d.width - inset - frame.width;
        int x = l.place == LabelSpec::Place::center ? (d.width - frame.width) / 2
                : l.place == LabelSpec::Place::end   ? end
                                                     : start;
        bool beside = l.sameRow && !firstRow;
        if (beside) {
            // A label that joins a row goes to the end side, whatever its `place` says.
            x = end;
            // No room beside what the row holds already: a row of its own.
            for (const auto& [id, placed] : kinds) {
                const fakes::Rect& r = placed.second;
                // Labels wholly above or below the current row cannot collide with it.
                if (r.y + r.height <= rowTop || r.y >= rowBottom) continue;
                // At least 40 pixels must stay free between neighbours. A label that fails this
                // gets its own row but keeps the end position.
                if (x < r.x + r.width + 40 && r.x < x + frame.width + 40) beside = false;
            }
        }
        int top = 0;
        if (beside) {
            // Centred on the row: a frame 40 high in a row from 100 to 160 starts at 110. One 80
            // high would start at 90, above the row, so it is held at 100 and the row grows
            // downwards instead.
            top = std::max(rowTop, rowTop + (rowBottom - rowTop - frame.height) / 2);
        } else {
            if (!firstRow) {
                // Has to run before rowTop and rowBottom move on, since the divider belongs under
                // the old row.
                endRow();
                y = rowBottom + rowGap;
            }
            // Room for the card's own margin above its first line.
            if (l.card && !cardArea) y += 72;
            top = y;
        }
        // The first label that would come within 60 pixels of the bottom ends the screen, and the
        // labels after it are dropped too. A screen can therefore hold fewer labels than its spec.
        if (top + frame.height > d.height - 60) break;
        e.frame = {x, top, frame.width, frame.height};
        if (beside) {
            rowBottom = std::max(rowBottom, top + frame.height);
        } else {
            rowTop = top, rowBottom = top + frame.height;
        }
        // `beside` counts as 0 or 1: a new row forgets the old gap, while a label that joins a row
        // can only widen it. Size 60 asks for a gap of 40, and size 36 for 24, which is raised to
        // 30.
        rowGap = std::max(rowGap * beside, std::max(30, e.fontSize * 2 / 3));
        firstRow = false;
        if (l.card) {
            // Always the full card width, however short the label is. The first label on the card
            // fixes the top edge, and later ones can only push the bottom down.
            const fakes::Rect padded{inset - 48, e.frame.y - 48, usable + 96, e.frame.height + 96};
            if (!cardArea) cardArea = padded;
            const int bottom = std::max(cardArea->y + cardArea->height, padded.y + padded.height);
            cardArea->height = bottom - cardArea->y;
        }
        // Must come before the push, which moves `e` and its id away.
        kinds[e.id] = {l.kind, e.frame};
        d.elements.push_back(std::move(e));
    }
    endRow();
    if (cardArea) {
        fakes::ScreenElement box;
        box.type = fakes::ElementType::box;
        box.id = "card";
        box.frame = *cardArea;
        box.background = card;
        box.cornerRadius = 36;
        // The card's height is known only once its labels are placed, so the box is added late but
        // put at the front of the list, ahead of the labels that lie on it.
        d.elements.insert(d.elements.begin(), std::move(box));
    }
    for (auto& line : dividers) d.elements.push_back(std::move(line));
    GeneratedScreen out;
    out.name = spec.name;
    out.languages = spec.languages;
    out.theme = spec.theme;
    out.image = fakes::renderScreen(d);
    // Each placed text gets its own entry with its own ink box. Texts that come from no label, and
    // texts without visible ink, get none.
    for (const fakes::TextPlacement& t : out.image.texts) {
        auto kind = kinds.find(t.source);
        if (kind == kinds.end()) continue;
        if (auto box = inkBox(out.image, t, kind->second.second)) out.labels.push_back({t.text, *box, kind->second.first});
    }
    out.png = fakes::encodePng(out.image);
    return out;
}

// A single Draw runs through all languages and screens here, so changing a list or `perLanguage`
// also changes the screens that follow. layoutSpecs avoids this with one Draw per screen.
std::vector<ScreenSpec> heldOutSpecs(std::uint64_t seed, int perLanguage) {
    std::vector<ScreenSpec> specs;
    Draw draw(seed);
    static const std::vector<std::string> themes = {"light", "dark", "coloured"};
    for (const auto& [language, listed] : labelLists()) {
        const std::vector<std::string> families = familiesFor(language);
        for (int n = 0; n < perLanguage; ++n) {
            ScreenSpec spec;
            spec.languages = {language};
            if (language != "en-US") spec.languages.push_back("en-US");
            // The themes take turns: screens 1, 2 and 3 are light, dark and coloured, and screen 4
            // is light again.
            spec.theme = themes[static_cast<std::size_t>(n) % themes.size()];
            const std::string family = draw.pick(families);
            // The seed is not part of the name. Two seeds that lead to the same name therefore
            // share the background, which is drawn from the name.
            spec.name = language + "-" + std::to_string(n + 1) + "-" + family + "-" + spec.theme;
            // A headline first, then six other labels of the list in a drawn order.
            std::vector<const ListedLabel*> headlines, others;
            for (const ListedLabel& l : listed) (std::string(l.kind) == "display" ? headlines : others).push_back(&l);
            // A shuffle written out over Draw, since the order std::shuffle gives may differ
            // between standard libraries.
            for (std::size_t i = others.size(); i > 1; --i) std::swap(others[i - 1], others[draw.next() % i]);
            others.resize(std::min<std::size_t>(others.size(), 6));
            // Needs at least one label of kind "display" in each language.
            others.insert(others.begin(), draw.pick(headlines));
            for (const ListedLabel* l : others) {
                LabelSpec s;
                s.text = l->text;
                s.kind = l->kind;
                s.font = family;
                const std::string kind = l->kind;
                if (kind == "display") {
                    // The comma operator runs left to right, so size is drawn before weight and
                    // contrast comes last.
                    s.size = draw.between(80, 120), s.weight = draw.pick(std::vector<int>{600, 700, 800, 900});
                    s.contrast = draw.ratio(4.5, 21);
                } else if (kind == "caption") {
                    s.size = draw.between(20, 30), s.weight = draw.pick(std::vector<int>{300, 400, 500});
                    s.contrast = draw.ratio(2.5, 4.5);
                } else if (kind == "button") {
                    s.button = true, s.size = draw.between(34, 56), s.weight = draw.pick(std::vector<int>{400, 500, 700});
                    s.contrast = draw.ratio(2.5, 21);
                } else if (kind == "number") {
                    s.size = draw.between(40, 110), s.weight = draw.pick(std::vector<int>{300, 400, 700, 900});
                    s.contrast = draw.ratio(3, 21);
                } else {
                    s.size = draw.between(32, 72), s.weight = draw.pick(std::vector<int>{300, 400, 500, 700});
                    s.contrast = draw.ratio(3, 21);
                }
                // Coloured themes put a share of the plain labels on buttons too.
                if (spec.theme == "coloured" && !s.button && kind != "display" && draw.between(0, 2) == 0) s.button = true;
                spec.labels.push_back(std::move(s));
            }
            specs.push_back(std::move(spec));
        }
    }
    return specs;
}

namespace {

// Size, weight and contrast of a label of `kind`, as apps set them.
void styleFor(LabelSpec& s, const std::string& kind, Draw& draw) {
    // Every branch makes the same three draws, for size, weight and contrast. Changing a range
    // thus leaves the later draws of the screen in place. The ranges differ from those in
    // heldOutSpecs.
    if (kind == "display") {
        s.size = draw.between(72, 120), s.weight = draw.pick(std::vector<int>{600, 700, 800, 900});
        s.contrast = draw.ratio(4.5, 21);
    } else if (kind == "caption") {
        s.size = draw.between(22, 32), s.weight = draw.pick(std::vector<int>{300, 400, 500});
        s.contrast = draw.ratio(2.5, 5);
    } else if (kind == "button") {
        // Sets the button flag as well, so a caller that needs plain text has to clear it
        // afterwards.
        s.button = true, s.size = draw.between(32, 54), s.weight = draw.pick(std::vector<int>{400, 500, 600, 700});
        s.contrast = draw.ratio(2.5, 21);
    } else if (kind == "number") {
        s.size = draw.between(36, 100), s.weight = draw.pick(std::vector<int>{300, 400, 600, 800});
        s.contrast = draw.ratio(3, 21);
    } else if (kind == "short") {
        s.size = draw.between(30, 96), s.weight = draw.pick(std::vector<int>{400, 500, 700, 900});
        s.contrast = draw.ratio(3, 21);
    } else if (kind == "status") {
        s.size = draw.between(26, 36), s.weight = draw.pick(std::vector<int>{500, 600});
        s.contrast = draw.ratio(7, 21);
    } else {
        s.size = draw.between(30, 66), s.weight = draw.pick(std::vector<int>{300, 400, 500, 600, 700});
        s.contrast = draw.ratio(3, 21);
    }
}

} // namespace

const std::vector<std::string>& testLanguages() {
    static const std::vector<std::string> languages = languagesOf(testLabelLists());
    return languages;
}

namespace {

// Screens in the layouts of the test set drawn from `lists`, named from `prefix`.
std::vector<ScreenSpec> layoutSpecs(const LabelLists& lists, const std::string& prefix, std::uint64_t seed, int perLanguage) {
    std::vector<ScreenSpec> specs;
    static const std::vector<std::string> themes = {"light", "dark", "coloured"};
    static const std::vector<std::string> layouts = {"stack", "rows", "card"};
    std::size_t languageIndex = 0;
    for (const auto& [language, listed] : lists) {
        const std::vector<std::string> families = familiesFor(language);
        std::vector<std::string> noto;
        // rfind with position 0 tests whether the name starts with "noto".
        std::copy_if(families.begin(), families.end(), std::back_inserter(noto),
                     [](const std::string& f) { return f.rfind("noto", 0) == 0; });
        std::map<std::string, std::vector<const ListedLabel*>> byKind;
        for (const ListedLabel& l : listed) byKind[l.kind].push_back(&l);
        for (int n = 0; n < perLanguage; ++n) {
            // Each screen from its own draw: one screen more or less leaves the others as they are.
            Draw draw(seed ^ hashOf(language + "/" + std::to_string(n)));
            ScreenSpec spec;
            spec.languages = {language};
            if (language != "en-US") spec.languages.push_back("en-US");
            // The theme moves on by one per language and the layout by two, so the pairs differ
            // between neighbouring languages. Three languages with three screens each cover all
            // nine pairs: the first gets light/stack, dark/rows and coloured/card, the second
            // dark/card, coloured/stack and light/rows.
            spec.theme = themes[(static_cast<std::size_t>(n) + languageIndex) % themes.size()];
            const std::string layout = layouts[(static_cast<std::size_t>(n) + 2 * languageIndex) % layouts.size()];
            // Noto first: two screens in three in one of the script's Noto families.
            const std::string family = draw.between(0, 2) != 0 ? draw.pick(noto) : draw.pick(families);
            spec.name = prefix + "-" + language + "-" + std::to_string(n + 1) + "-" + family + "-" + spec.theme + "-" + layout;
            // Only the rows layout makes this draw; about half of its screens get dividers.
            spec.dividers = layout == "rows" && draw.between(0, 1) == 0;
            // Each kind's labels in a drawn order, taken one after another.
            std::map<std::string, std::vector<const ListedLabel*>> pool = byKind;
            // std::map goes through the kinds in name order, so the shuffles use up the draws in a
            // fixed order.
            for (auto& [kind, labels] : pool)
                for (std::size_t i = labels.size(); i > 1; --i) std::swap(labels[i - 1], labels[draw.next() % i]);
            // A label of one of `kinds` not yet on the screen, while there is one.
            auto take = [&](std::vector<std::string> kinds) -> const ListedLabel* {
                std::vector<std::string> left;
                std::copy_if(kinds.begin(), kinds.end(), std::back_inserter(left),
                             [&](const std::string& k) { return !pool[k].empty(); });
                // With every wanted kind used up, all of them stay candidates.
                if (!left.empty()) kinds = left;
                const std::string& kind = kinds[draw.next() % kinds.size()];
                auto& labels = pool[kind];
                // Refilling from the full list is what lets a label appear twice on a screen. The
                // list needs at least one label of the chosen kind, because the next line takes
                // the last one.
                if (labels.empty()) labels = byKind[kind];
                const ListedLabel* l = labels.back();
                labels.pop_back();
                return l;
            };
            auto add = [&](const ListedLabel* l, LabelSpec::Place place, bool sameRow) -> LabelSpec& {
                LabelSpec s;
                s.text = l->text;
                s.kind = l->kind;
                s.font = family;
                styleFor(s, l->kind, draw);
                // In coloured themes about one label in four becomes a button, apart from
                // headlines and status items. The draw comes last in the condition, so labels
                // ruled out earlier do not use one up.
                if (spec.theme == "coloured" && !s.button && s.kind != "display" && s.kind != "status" &&
                    draw.between(0, 3) == 0)
                    s.button = true;
                s.place = place;
                s.sameRow = sameRow;
                spec.labels.push_back(std::move(s));
                // The reference points into spec.labels and may dangle after the next add(), which
                // can move the vector. Callers finish changing a label before they add another.
                return spec.labels.back();
            };
            using Place = LabelSpec::Place;
            // Half of the screens open with a status row, with one item at each end.
            if (draw.between(0, 1) == 0) {
                add(take({"status"}), Place::start, false);
                add(take({"status"}), Place::end, true);
            }
            add(take({"display"}), draw.between(0, 2) == 0 ? Place::center : Place::start, false);
            if (layout == "stack") {
                for (int i = 0; i < 6; ++i)
                    add(take({"text", "caption", "button", "number", "punct", "short"}),
                        draw.between(0, 3) == 0 ? Place::center : Place::start, false);
            } else if (layout == "rows") {
                // Five pairs: wording at the start, and a number or short item at the end of the
                // same row.
                for (int i = 0; i < 5; ++i) {
                    add(take({"text", "punct", "caption"}), Place::start, false);
                    add(take({"number", "short"}), Place::end, true);
                }
            } else {
                add(take({"text", "caption"}), Place::start, false);
                LabelSpec& title = add(take({"punct", "text"}), Place::start, false);
                // add() may have turned the label into a button, and generateScreen does not wrap
                // buttons, so the flag is cleared for the wrap width to work.
                title.button = false, title.card = true;
                title.size = draw.between(40, 60), title.weight = draw.pick(std::vector<int>{600, 700});
                // 40 to 70 percent of a 1080 wide screen: a draw of 50 gives 540. resized() scales
                // the value for other widths.
                title.wrapWidth = 1080 * draw.between(40, 70) / 100;
                LabelSpec& message = add(take({"caption", "text"}), Place::start, false);
                message.button = false, message.card = true;
                message.wrapWidth = 1080 * draw.between(35, 60) / 100;
                LabelSpec& no = add(take({"button"}), Place::start, false);
                no.card = true;
                LabelSpec& yes = add(take({"button"}), Place::end, true);
                yes.card = true;
            }
            specs.push_back(std::move(spec));
        }
        ++languageIndex;
    }
    return specs;
}

} // namespace

ScreenSpec resized(ScreenSpec spec, int width, int height) {
    // Text follows the width alone: size 60 goes from 1080 to 720 as 40, whatever the height. The
    // lambda reads spec.width through a reference, so the new width may be stored only after all
    // labels are scaled.
    const auto scaled = [&](int v) { return static_cast<int>(std::lround(static_cast<double>(v) * width / spec.width)); };
    for (LabelSpec& l : spec.labels) {
        l.size = scaled(l.size);
        l.wrapWidth = scaled(l.wrapWidth);
    }
    // The longer name gives generateScreen another seed, so the resized screen can have other
    // background and button colours than the one it came from.
    spec.name += "-" + std::to_string(width) + "x" + std::to_string(height);
    spec.width = width;
    spec.height = height;
    return spec;
}

std::vector<ScreenSpec> testSpecs(std::uint64_t seed, int perLanguage) {
    return layoutSpecs(testLabelLists(), "test", seed, perLanguage);
}

// The prefix goes into the name but not into the seed of a screen's draws. With the same seed, two
// sets therefore pick the same font family for the same language and screen number.
std::vector<ScreenSpec> layoutDevelopmentSpecs(std::uint64_t seed, int perLanguage) {
    return layoutSpecs(layoutLabelLists(), "layout", seed, perLanguage);
}

std::vector<ScreenSpec> wordingDevelopmentSpecs(std::uint64_t seed, int perLanguage) {
    return layoutSpecs(wordingLabelLists(), "wording", seed, perLanguage);
}

std::vector<ScreenSpec> thirdWordingDevelopmentSpecs(std::uint64_t seed, int perLanguage) {
    return layoutSpecs(thirdWordingLabelLists(), "third", seed, perLanguage);
}

std::vector<ScreenSpec> fourthWordingDevelopmentSpecs(std::uint64_t seed, int perLanguage) {
    return layoutSpecs(fourthWordingLabelLists(), "fourth", seed, perLanguage);
}

std::vector<ScreenSpec> fifthWordingDevelopmentSpecs(std::uint64_t seed, int perLanguage) {
    return layoutSpecs(fifthWordingLabelLists(), "fifth", seed, perLanguage);
}

std::vector<ScreenSpec> sixthWordingDevelopmentSpecs(std::uint64_t seed, int perLanguage) {
    return layoutSpecs(sixthWordingLabelLists(), "sixth", seed, perLanguage);
}

namespace {

// Screens come back in the order of their specs, so the two can be matched by index. Each one
// holds both its pixels and its PNG, so memory grows with the count.
std::vector<GeneratedScreen> generated(const std::vector<ScreenSpec>& specs) {
    std::vector<GeneratedScreen> out;
    for (const ScreenSpec& spec : specs) out.push_back(generateScreen(spec));
    return out;
}

} // namespace

std::vector<GeneratedScreen> testScreens(std::uint64_t seed, int perLanguage) { return generated(testSpecs(seed, perLanguage)); }

std::vector<GeneratedScreen> layoutDevelopmentScreens(std::uint64_t seed, int perLanguage) {
    return generated(layoutDevelopmentSpecs(seed, perLanguage));
}

std::vector<GeneratedScreen> wordingDevelopmentScreens(std::uint64_t seed, int perLanguage) {
    return generated(wordingDevelopmentSpecs(seed, perLanguage));
}

std::vector<GeneratedScreen> thirdWordingDevelopmentScreens(std::uint64_t seed, int perLanguage) {
    return generated(thirdWordingDevelopmentSpecs(seed, perLanguage));
}

std::vector<GeneratedScreen> fourthWordingDevelopmentScreens(std::uint64_t seed, int perLanguage) {
    return generated(fourthWordingDevelopmentSpecs(seed, perLanguage));
}

std::vector<GeneratedScreen> fifthWordingDevelopmentScreens(std::uint64_t seed, int perLanguage) {
    return generated(fifthWordingDevelopmentSpecs(seed, perLanguage));
}

std::vector<GeneratedScreen> sixthWordingDevelopmentScreens(std::uint64_t seed, int perLanguage) {
    return generated(sixthWordingDevelopmentSpecs(seed, perLanguage));
}

// Covers the languages of generatedLanguages, while testScreens follows testLanguages.
std::vector<GeneratedScreen> heldOutScreens(std::uint64_t seed, int perLanguage) { return generated(heldOutSpecs(seed, perLanguage)); }

} // namespace kelvora::testing
