/*
 * Draws a ScreenDescription into RGB pixels, records where each piece of text landed, and computes
 * the regions a tap can hit. renderScreen checks the size and runs a Painter, which paints back to
 * front on a Canvas: status bar, elements, keyboard, dialog. Text goes through the thread's Fonts,
 * whose layout picks a face and position for each character before Canvas blends the glyphs.
 * layoutScreen draws nothing but uses the same geometry functions, elementFrame, keyboardFrame and
 * dialogGeometry, so regions and pixels agree. A change to placement belongs in those functions,
 * not in one of their callers.
 */
#include "simdevice/renderer/ScreenRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <leptonica/allheaders.h>

namespace kelvora::fakes {

namespace {

// ---- text ------------------------------------------------------------------------------

// Invalid sequences become U+FFFD, one per byte.
std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many bytes follow: 110 one, 1110 two, 11110 three. -1
        // marks a byte that cannot start a character, such as a stray continuation byte.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra <= 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // The sequence must end inside the text; this is tested before the loop reads ahead.
        bool ok = extra >= 0 && i + extra < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            // Each following byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Moves on by a single byte, so a good character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Serves only the two default DejaVu faces; the named families are looked up under
// /usr/share/fonts whatever the variable says. An empty variable counts as unset.
std::filesystem::path fontDirectory() {
    if (const char* dir = std::getenv("KELVORA_FAKES_FONT_DIR"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/dejavu";
}

// A text's face: DejaVu Sans regular or bold by default (drawn as before: one face, logical
// order), or a system family at a weight, with fallback faces, right-to-left order and
// Arabic joining forms.
struct TextStyle {
    bool bold = false;
    std::string family;
    int weight = 0;

    // Left implicit on purpose of use: callers pass plain true or false where a style is wanted,
    // and get the default DejaVu face in bold or regular.
    TextStyle(bool b = false) : bold(b) {}
    TextStyle(bool b, std::string f, int w) : bold(b), family(std::move(f)), weight(w) {}
    // An explicit weight wins over bold, so bold with weight 300 resolves to 300.
    int resolvedWeight() const { return weight > 0 ? weight : bold ? 700 : 400; }
};

TextStyle styleOf(const ScreenElement& e) { return {e.bold, e.font, e.weight}; }

// The index selects a face within the file, which matters for the .ttc collections, where one file
// serves several families.
struct FaceFile {
    const char* path;  // under /usr/share/fonts
    int index;
    int weight;
};

// faces must not be empty, since chain() starts from its first entry. The fallback links must end
// in nullptr and never form a circle, because chain() follows them until they stop.
struct Family {
    const char* name;
    std::vector<FaceFile> faces;
    const char* fallback;  // family for the glyphs this one lacks (Latin letters, digits)
};

#define KELVORA_NOTO(name, stem, fallback)                                                     \
    {name, {{"truetype/noto/" stem "-Regular.ttf", 0, 400}, {"truetype/noto/" stem "-Bold.ttf", 0, 700}}, fallback}
#define KELVORA_CJK(name, file, index, fallback)                                               \
    {name, {{"opentype/noto/" file "-Regular.ttc", index, 400}, {"opentype/noto/" file "-Bold.ttc", index, 700}}, fallback}

// Built once and never changed, so the pointers findFamily hands out stay valid. A fallback has to
// match another entry's name exactly; an unmatched one simply ends the chain. As an example,
// noto-serif-thai leads to noto-serif, then dejavu-serif, then dejavu-sans.
const std::vector<Family>& families() {
    static const std::vector<Family> all = {
        {"dejavu-sans", {{"truetype/dejavu/DejaVuSans-ExtraLight.ttf", 0, 200}, {"truetype/dejavu/DejaVuSans.ttf", 0, 400},
                         {"truetype/dejavu/DejaVuSans-Bold.ttf", 0, 700}}, nullptr},
        {"dejavu-serif", {{"truetype/dejavu/DejaVuSerif.ttf", 0, 400}, {"truetype/dejavu/DejaVuSerif-Bold.ttf", 0, 700}},
         "dejavu-sans"},
        {"liberation-sans", {{"truetype/liberation2/LiberationSans-Regular.ttf", 0, 400},
                             {"truetype/liberation2/LiberationSans-Bold.ttf", 0, 700}}, "dejavu-sans"},
        {"liberation-serif", {{"truetype/liberation2/LiberationSerif-Regular.ttf", 0, 400},
                              {"truetype/liberation2/LiberationSerif-Bold.ttf", 0, 700}}, "dejavu-serif"},
        {"cantarell", {{"opentype/cantarell/Cantarell-Thin.otf", 0, 100}, {"opentype/cantarell/Cantarell-Light.otf", 0, 300},
                       {"opentype/cantarell/Cantarell-Regular.otf", 0, 400}, {"opentype/cantarell/Cantarell-Bold.otf", 0, 700},
                       {"opentype/cantarell/Cantarell-ExtraBold.otf", 0, 800}}, "noto-sans"},
        KELVORA_NOTO("noto-sans", "NotoSans", "dejavu-sans"),
        KELVORA_NOTO("noto-serif", "NotoSerif", "dejavu-serif"),
        KELVORA_NOTO("noto-sans-display", "NotoSansDisplay", "noto-sans"),
        KELVORA_NOTO("noto-sans-thai", "NotoSansThai", "noto-sans"),
        KELVORA_NOTO("noto-serif-thai", "NotoSerifThai", "noto-serif"),
        KELVORA_NOTO("noto-looped-thai", "NotoLoopedThai", "noto-sans"),
        KELVORA_NOTO("noto-sans-arabic", "NotoSansArabic", "noto-sans"),
        KELVORA_NOTO("noto-naskh-arabic", "NotoNaskhArabic", "noto-serif"),
        KELVORA_NOTO("noto-kufi-arabic", "NotoKufiArabic", "noto-sans"),
        KELVORA_NOTO("noto-sans-hebrew", "NotoSansHebrew", "noto-sans"),
        KELVORA_NOTO("noto-serif-hebrew", "NotoSerifHebrew", "noto-serif"),
        KELVORA_CJK("noto-sans-cjk-jp", "NotoSansCJK", 0, nullptr),
        KELVORA_CJK("noto-sans-cjk-kr", "NotoSansCJK", 1, nullptr),
        KELVORA_CJK("noto-sans-cjk-sc", "NotoSansCJK", 2, nullptr),
        KELVORA_CJK("noto-sans-cjk-tc", "NotoSansCJK", 3, nullptr),
        KELVORA_CJK("noto-serif-cjk-jp", "NotoSerifCJK", 0, nullptr),
        KELVORA_CJK("noto-serif-cjk-kr", "NotoSerifCJK", 1, nullptr),
        KELVORA_CJK("noto-serif-cjk-sc", "NotoSerifCJK", 2, nullptr),
        KELVORA_CJK("noto-serif-cjk-tc", "NotoSerifCJK", 3, nullptr),
    };
    return all;
}

#undef KELVORA_NOTO
#undef KELVORA_CJK

const Family* findFamily(std::string_view name) {
    for (const Family& f : families())
        if (name == f.name) return &f;
    return nullptr;
}

// Covers the Hebrew and Arabic ranges with their presentation forms, which joinArabic produces and
// visualOrder must still recognise. The Arabic digits are cut out because numbers read left to
// right even inside such a line.
bool rightToLeft(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF && !(c >= 0x0660 && c <= 0x066C) && !(c >= 0x06F0 && c <= 0x06F9)) ||
           (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// European digits and both sets of Arabic digits; visualOrder keeps runs of them in their written
// order.
bool numeric(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

// Letters of Latin and its neighbours, Thai, Korean, Japanese and Chinese. The multiplication and
// division signs sit among the Latin letters and are excluded, so they stay neutral.
bool leftToRight(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x058F && c != 0x00D7 && c != 0x00F7) ||
           (c >= 0x0E00 && c <= 0x0E7F) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3040 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF);
}

// In a reversed run an opening bracket has to be drawn as the closing shape to keep facing its
// content.
char32_t mirrored(char32_t c) {
    switch (c) {
        case '(': return ')';
        case ')': return '(';
        case '[': return ']';
        case ']': return '[';
        case U'\u00AB': return U'\u00BB';
        case U'\u00BB': return U'\u00AB';
        default: return c;
    }
}

// An Arabic letter's isolated presentation form; the final form follows it and, for a letter
// that joins on both sides, the initial and medial forms follow that.
struct ArabicForms {
    char32_t isolated;
    bool dual;
};

// Letters missing from the table give nullopt and are passed through unshaped. The non-dual ones,
// such as alef, join only to the letter before them, so they have two forms instead of four.
std::optional<ArabicForms> arabicForms(char32_t c) {
    static const struct { char32_t letter, isolated; bool dual; } table[] = {
        {0x0622, 0xFE81, false}, {0x0623, 0xFE83, false}, {0x0624, 0xFE85, false}, {0x0625, 0xFE87, false},
        {0x0626, 0xFE89, true},  {0x0627, 0xFE8D, false}, {0x0628, 0xFE8F, true},  {0x0629, 0xFE93, false},
        {0x062A, 0xFE95, true},  {0x062B, 0xFE99, true},  {0x062C, 0xFE9D, true},  {0x062D, 0xFEA1, true},
        {0x062E, 0xFEA5, true},  {0x062F, 0xFEA9, false}, {0x0630, 0xFEAB, false}, {0x0631, 0xFEAD, false},
        {0x0632, 0xFEAF, false}, {0x0633, 0xFEB1, true},  {0x0634, 0xFEB5, true},  {0x0635, 0xFEB9, true},
        {0x0636, 0xFEBD, true},  {0x0637, 0xFEC1, true},  {0x0638, 0xFEC5, true},  {0x0639, 0xFEC9, true},
        {0x063A, 0xFECD, true},  {0x0641, 0xFED1, true},  {0x0642, 0xFED5, true},  {0x0643, 0xFED9, true},
        {0x0644, 0xFEDD, true},  {0x0645, 0xFEE1, true},  {0x0646, 0xFEE5, true},  {0x0647, 0xFEE9, true},
        {0x0648, 0xFEED, false}, {0x0649, 0xFEEF, false}, {0x064A, 0xFEF1, true},
    };
    for (const auto& t : table)
        if (t.letter == c) return ArabicForms{t.isolated, t.dual};
    return std::nullopt;
}

// Vowel signs and similar marks; they sit on a letter and do not interrupt the joining of the
// letters around them.
bool arabicMark(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }

// Joining forms in logical order: each letter takes the form its neighbours call for, lam
// and alef become one ligature.
std::vector<char32_t> joinArabic(const std::vector<char32_t>& in) {
    // Whether a letter reaches out to the one after it: the dual letters do, and so does the
    // stretching stroke 0x0640.
    auto joinsForward = [](char32_t c) { auto f = arabicForms(c); return c == 0x0640 || (f && f->dual); };
    auto joins = [](char32_t c) { return c == 0x0640 || arabicForms(c).has_value(); };
    // The nearest character in the given direction that is not a mark, or 0 at the end of the
    // text, which joins with nothing.
    auto neighbour = [&](std::size_t i, int step) -> char32_t {
        for (long j = static_cast<long>(i) + step; j >= 0 && j < static_cast<long>(in.size()); j += step)
            if (!arabicMark(in[j])) return in[j];
        return 0;
    };
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        auto forms = arabicForms(c);
        if (!forms) {
            out.push_back(c);
            continue;
        }
        // Joined on this side only if the previous letter reaches forward; after an alef, for
        // example, a letter starts afresh.
        const bool before = joinsForward(neighbour(i, -1));
        if (c == 0x0644) {
            char32_t next = neighbour(i, 1);
            // The isolated ligature for lam with each kind of alef; the final form is the next
            // code point, hence the + 1 when something joins from before.
            int lig = next == 0x0622 ? 0xFEF5 : next == 0x0623 ? 0xFEF7 : next == 0x0625 ? 0xFEF9 : next == 0x0627 ? 0xFEFB : 0;
            if (lig) {
                out.push_back(static_cast<char32_t>(lig + (before ? 1 : 0)));
                while (++i < in.size() && in[i] != next) out.push_back(in[i]);  // marks between them
                // The loop has stopped on the alef, and the for statement's own ++i then steps
                // past it, so the alef is not drawn a second time.
                continue;
            }
        }
        const bool after = forms->dual && joins(neighbour(i, 1));
        // Offsets into the block of forms: 0 isolated, 1 final, 2 initial, 3 medial. Beh, whose
        // isolated form is 0xFE8F, becomes 0xFE92 between two joining letters and 0xFE90 at the
        // end of a word.
        int offset = before ? (after ? 3 : 1) : (after ? 2 : 0);
        out.push_back(forms->isolated + static_cast<char32_t>(offset));
    }
    return out;
}

// The order a right-to-left line is drawn in: runs of Latin letters and numbers stay left to
// right, the rest is reversed (brackets mirrored), the runs themselves from right to left.
std::vector<char32_t> visualOrder(const std::vector<char32_t>& in) {
    enum Dir { rtl, ltr, neutral };
    std::vector<Dir> dirs;
    // Every character gets a direction of its own first; what is neutral, such as spaces and
    // punctuation, is settled below from its neighbours.
    for (char32_t c : in) dirs.push_back(rightToLeft(c) ? rtl : (leftToRight(c) || numeric(c)) ? ltr : neutral);
    // Currency and percent signs touching European digits go with the number.
    auto terminator = [](char32_t c) { return c == '%' || c == '$' || c == '#' || (c >= 0x20A0 && c <= 0x20CF); };
    auto europeanDigit = [](char32_t c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (!terminator(in[i])) continue;
        // Must come before the neutrals are resolved, or the sign in "50%" would be taken for
        // right to left and torn from its number.
        if ((i > 0 && europeanDigit(in[i - 1])) || (i + 1 < in.size() && europeanDigit(in[i + 1]))) dirs[i] = ltr;
    }
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        if (dirs[i] != neutral) continue;
        std::size_t j = i;
        while (j < dirs.size() && dirs[j] == neutral) ++j;
        // A neutral stretch stays left to right only when enclosed by such text on both sides,
        // like the space in "Log in". At either end of the line, or beside a right-to-left letter,
        // it follows the line.
        const bool between = i > 0 && j < dirs.size() && dirs[i - 1] == ltr && dirs[j] == ltr;
        for (std::size_t k = i; k < j; ++k) dirs[k] = between ? ltr : rtl;
        // Continues after the stretch; j is at least i + 1, so this never moves backwards.
        i = j - 1;
    }
    std::vector<char32_t> out;
    std::size_t end = in.size();
    // Walks the runs from the last to the first. For two Hebrew letters A and B, a space and "12",
    // the output is "12", the space, B, A.
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && dirs[start - 1] == dirs[end - 1]) --start;
        if (dirs[start] == ltr) {
            // Copied in logical order, so words and numbers remain readable.
            out.insert(out.end(), in.begin() + static_cast<long>(start), in.begin() + static_cast<long>(end));
        } else {
            for (std::size_t k = end; k > start; --k) out.push_back(mirrored(in[k - 1]));
        }
        end = start;
    }
    return out;
}

// Sara am after a tone mark: its ring goes under the mark, as a shaper sets it, so the ring is
// drawn as nikhahit before the marks and the rest as sara aa.
std::vector<char32_t> splitSaraAm(const std::vector<char32_t>& in) {
    auto toneMark = [](char32_t c) { return c >= 0x0E48 && c <= 0x0E4B; };
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // A sara am without a tone mark before it is kept whole, since the face's own glyph
        // already sets the ring correctly.
        if (in[i] != 0x0E33 || i == 0 || !toneMark(in[i - 1])) {
            out.push_back(in[i]);
            continue;
        }
        // Steps back over all tone marks already written, so that the ring goes beneath the first
        // of them. One consonant, a tone mark and sara am become consonant, ring, tone mark, sara
        // aa.
        std::size_t first = out.size();
        while (first > 0 && toneMark(out[first - 1])) --first;
        out.insert(out.begin() + static_cast<long>(first), 0x0E4D);
        out.push_back(0x0E32);
    }
    return out;
}

// Owns the FreeType library and its faces and turns text into positioned glyphs. A face carries
// its current pixel size as shared state, so the size must be set again before each use of its
// metrics or glyphs; another call may have changed it. Positions are in 26.6 fixed point, where 64
// units make one pixel.
class Fonts {
public:
    struct Glyph {
        FT_Face face;
        FT_UInt index;
        long x;          // pen position, 26.6
        long strength;   // outline widening, 26.6 (negative thins)
        long raise = 0;  // lift over the baseline, 26.6: a mark stacked over another
    };

    Fonts() {
        if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("screen renderer: FreeType failed to start");
        regular_ = load("DejaVuSans.ttf");
        bold_ = load("DejaVuSans-Bold.ttf");
    }
    // Faces belong to the library and have to be released before it.
    ~Fonts() {
        if (regular_) FT_Done_Face(regular_);
        if (bold_) FT_Done_Face(bold_);
        for (auto& [key, face] : systemFaces_) FT_Done_Face(face);
        FT_Done_FreeType(library_);
    }
    // A copy would release the same FreeType handles twice.
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The first face for a style, set to the size. For a named family that is the face nearest in
    // weight; chain() throws when the name is unknown.
    FT_Face face(int size, const TextStyle& style) {
        FT_Face f = style.family.empty() ? (style.bold ? bold_ : regular_) : chain(style).front().first;
        FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size));
        return f;
    }

    struct Metrics {
        int ascent;
        int descent;
        int lineHeight() const { return ascent + descent; }
    };

    Metrics metrics(int size, const TextStyle& style) {
        FT_Face f = face(size, style);
        // FreeType gives the descender as a negative number below the baseline; it is turned
        // positive so that lineHeight can add the two. A shift by 6 turns 26.6 units into whole
        // pixels.
        return {static_cast<int>(f->size->metrics.ascender >> 6),
                static_cast<int>(-(f->size->metrics.descender >> 6))};
    }

    // The glyphs of a line from pen position 0, and its advance width (26.6) in `width`.
    std::vector<Glyph> layout(std::string_view text, int size, const TextStyle& style, long& width) {
        std::vector<char32_t> cps = decodeUtf8(text);
        // Faces in order of preference, each with the weight it lacks, which the loop below turns
        // into an outline strength for this size.
        std::vector<std::pair<FT_Face, long>> faces;
        if (style.family.empty()) {
            faces.push_back({face(size, style), 0});
        } else {
            faces = chain(style);
            // Joining comes first because it looks at neighbours in logical order, which
            // visualOrder then undoes.
            if (std::any_of(cps.begin(), cps.end(), rightToLeft)) cps = visualOrder(joinArabic(cps));
        }
        cps = splitSaraAm(cps);
        for (auto& [f, strength] : faces) {
            FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size));
            // Weight 900 on a bold face of 700 lacks 200; at size 72 that is 200 * 72 * 64 / 7200
            // = 128 units, or 2 pixels of widening.
            strength = strength * size * 64 / 7200;  // a hundred of weight: 1/72 of the size
        }
        std::vector<Glyph> glyphs;
        long pen = 0;
        FT_Face previousFace = nullptr;
        FT_UInt previous = 0;
        // Some faces leave their combining marks to the text shaper: no advance, but ink drawn
        // right of the pen. Without a shaper those land on the next letter ("ยนิด" for "ยินดี"),
        // so such a mark is set back over the letter before it, flush with its ink's right edge.
        // Right-to-left lines are drawn reversed, marks before their letter: left as they are.
        // Faces draw every mark above the line at one height and leave stacking to the shaper:
        // a tone mark after an upper vowel would hide in it ("ที่" drawn as "ที"), so each further
        // mark over the same letter is lifted clear of the ones below it.
        const bool leftToRightLine = std::none_of(cps.begin(), cps.end(), rightToLeft);
        std::optional<long> baseInkRight;
        long marksTop = 0;  // the top of the marks above the line over the current letter; 0: none
        const long markGap = static_cast<long>(size) * 4;  // 1/16 of the size, 26.6
        for (char32_t cp : cps) {
            std::size_t which = 0;
            // Index 0 is the face's missing-glyph box. If no other face has the character, the
            // first face stays chosen and its box is drawn.
            FT_UInt index = FT_Get_Char_Index(faces[0].first, cp);
            for (std::size_t k = 1; index == 0 && k < faces.size(); ++k) {
                if (FT_UInt alt = FT_Get_Char_Index(faces[k].first, cp)) index = alt, which = k;
            }
            FT_Face f = faces[which].first;
            // Kerning pairs exist only within one face, so the first glyph after a change of face
            // is placed without any.
            if (previous && index && f == previousFace && FT_HAS_KERNING(f)) {
                FT_Vector delta;
                FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &delta);
                pen += delta.x;
            }
            glyphs.push_back({f, index, pen, faces[which].second});
            // The glyph is already in the list at this point; if loading fails here it adds no
            // advance and the following text keeps its place.
            if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0) {
                const FT_Glyph_Metrics& m = f->glyph->metrics;
                if (f->glyph->advance.x > 0) {
                    // The ink edge and the advance both grow by the strength, as drawText widens
                    // the outline by the same amount.
                    baseInkRight = pen + m.horiBearingX + m.width + faces[which].second;
                    pen += f->glyph->advance.x + faces[which].second;
                    // A new letter starts with no marks over it.
                    marksTop = 0;
                } else if (leftToRightLine && baseInkRight && m.width > 0) {
                    // A mark with a negative bearing already hangs back over its letter and is
                    // left alone. Otherwise its ink is moved: with the letter's edge at 1920, a
                    // bearing of 128 and a width of 512, x becomes 1280 and the ink spans 1408 to
                    // 1920.
                    if (m.horiBearingX >= 0) glyphs.back().x = *baseInkRight - m.horiBearingX - m.width;
                    const long bottom = m.horiBearingY - m.height;
                    // Only marks wholly above the baseline take part in stacking; those below it
                    // cannot collide with them.
                    if (bottom > 0) {
                        // At size 64 the gap is 256 units. With the lower mark ending at 3000 and
                        // this one starting at 2900, it is raised by 3000 + 256 - 2900 = 356.
                        if (marksTop > 0 && bottom < marksTop + markGap) glyphs.back().raise = marksTop + markGap - bottom;
                        // The lifted top becomes the floor for a third mark.
                        marksTop = m.horiBearingY + glyphs.back().raise;
                    }
                }
            }
            previous = index;
            previousFace = f;
        }
        width = pen;
        return glyphs;
    }

    // Runs the full layout, so the width includes kerning, fallback faces and widening and matches
    // what drawText returns for the same arguments.
    int measure(std::string_view text, int size, const TextStyle& style) {
        long width = 0;
        layout(text, size, style, width);
        return static_cast<int>(width >> 6);
    }

private:
    FT_Face load(const char* name) {
        std::filesystem::path path = fontDirectory() / name;
        FT_Face f = nullptr;
        if (FT_New_Face(library_, path.c_str(), 0, &f) != 0) {
            throw std::runtime_error("screen renderer: cannot load the font " + path.string() +
                                     " (install fonts-dejavu-core or set KELVORA_FAKES_FONT_DIR)");
        }
        return f;
    }

    FT_Face loadSystem(const FaceFile& file) {
        // The index is part of the key because several families share one .ttc file. Handing out
        // the same FT_Face for the same key also lets chain() spot duplicates by comparing
        // pointers.
        std::string key = std::string(file.path) + "#" + std::to_string(file.index);
        if (auto it = systemFaces_.find(key); it != systemFaces_.end()) return it->second;
        std::filesystem::path path = std::filesystem::path("/usr/share/fonts") / file.path;
        FT_Face f = nullptr;
        if (FT_New_Face(library_, path.c_str(), file.index, &f) != 0) {
            throw std::runtime_error("screen renderer: cannot load the font " + path.string() +
                                     " (scripts/setup installs the font packages)");
        }
        systemFaces_.emplace(key, f);
        return f;
    }

    // The family's face nearest the weight, then its fallbacks; each with the weight it
    // still lacks, in hundreds, drawn by widening (or thinning) the outlines.
    std::vector<std::pair<FT_Face, long>> chain(const TextStyle& style) {
        std::vector<std::pair<FT_Face, long>> out;
        const int weight = style.resolvedWeight();
        for (const Family* family = findFamily(style.family); family;
             family = family->fallback ? findFamily(family->fallback) : nullptr) {
            // Starts from the first face and replaces it only by a strictly closer one, so a tie
            // goes to the earlier entry: weight 550 between 400 and 700 takes 400 and lacks 150.
            const FaceFile* best = &family->faces.front();
            for (const FaceFile& f : family->faces)
                if (std::abs(f.weight - weight) < std::abs(best->weight - weight)) best = &f;
            // Limits how far an outline is altered, as heavy widening closes the gaps in letters
            // and heavy thinning makes strokes vanish.
            long missing = std::clamp(weight - best->weight, -200, 300);
            out.push_back({loadSystem(*best), missing});
        }
        // The chain is empty only if the requested name itself was not found.
        if (out.empty()) throw ScreenDescriptionError("screen description: unknown \"font\" \"" + style.family + "\"");
        // Last, the chain's other weights: a thin face often covers fewer scripts than its
        // family's regular one (DejaVu Sans ExtraLight has no Arabic), and a glyph none of the
        // nearest faces has would otherwise be drawn as a missing-glyph box.
        const std::size_t nearest = out.size();
        for (const Family* family = findFamily(style.family); family;
             family = family->fallback ? findFamily(family->fallback) : nullptr)
            for (const FaceFile& f : family->faces) {
                // Loads each weight of each family in the chain, so all of those font files must
                // be installed, even when the text needs just one of them.
                FT_Face loaded = loadSystem(f);
                if (std::none_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(nearest),
                                 [&](const auto& p) { return p.first == loaded; }))
                    out.push_back({loaded, std::clamp(weight - f.weight, -200, 300)});
            }
        return out;
    }

    FT_Library library_ = nullptr;
    FT_Face regular_ = nullptr;
    FT_Face bold_ = nullptr;
    std::map<std::string, FT_Face> systemFaces_;
};

// FreeType objects must not be used by several threads at once, so each thread gets its own set.
// The faces are loaded on the thread's first call, which is also where a missing default font
// throws.
Fonts& fonts() {
    thread_local Fonts instance;
    return instance;
}

// Breaks at newlines, then greedily at spaces. A maxWidth of 0 or less switches off the second
// kind. The result always has at least one line, and an empty paragraph keeps its blank line, so
// callers can derive a height from the count.
std::vector<std::string> wrapLines(std::string_view text, int size, const TextStyle& bold, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
        std::string line;
        size_t pos = 0;
        bool any = false;
        // Includes pos equal to the size, so an empty paragraph and a trailing space still pass
        // through once.
        while (pos <= paragraph.size()) {
            size_t space = paragraph.find(' ', pos);
            std::string_view word = paragraph.substr(pos, space == std::string_view::npos ? space : space - pos);
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            // The whole candidate is measured, not the sum of its words, because kerning and
            // spaces count too. A line that is still empty takes any word, so one wider than
            // maxWidth stands alone and overflows instead of looping.
            if (!line.empty() && maxWidth > 0 && fonts().measure(candidate, size, bold) > maxWidth) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = candidate;
            }
            any = true;
            if (space == std::string_view::npos) break;
            pos = space + 1;
        }
        if (any) lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// ---- colours and theme ---------------------------------------------------------------------

constexpr Color rgb(std::uint32_t v, std::uint8_t a = 255) {
    return Color{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                 static_cast<std::uint8_t>(v), a};
}

// Filled by position in themeFor, so a new colour must go to the same place in both of its lists.
struct Theme {
    Color background, text, secondaryText, hint, accent, onAccent, fieldBackground, fieldLine,
        separator, switchOff, thumb, card, keyboard, key, keyText;
};

Theme themeFor(bool dark) {
    if (dark) {
        return {rgb(0x121212), rgb(0xFFFFFF), rgb(0xC8C8C8), rgb(0x8E8E93), rgb(0xBB86FC),
                rgb(0x000000), rgb(0x2A2A2A), rgb(0x8E8E93), rgb(0x3A3A3A), rgb(0x5A5A5A),
                rgb(0xF0F0F0), rgb(0x2D2D2D), rgb(0x202124), rgb(0x3C4043), rgb(0xE8EAED)};
    }
    return {rgb(0xFFFFFF), rgb(0x1C1B1F), rgb(0x49454F), rgb(0x9E9E9E), rgb(0x6200EE),
            rgb(0xFFFFFF), rgb(0xF0F0F0), rgb(0x8A8A8A), rgb(0xE0E0E0), rgb(0xBDBDBD),
            rgb(0xFFFFFF), rgb(0xFFFFFF), rgb(0xE8EAED), rgb(0xFFFFFF), rgb(0x202124)};
}

// Assumes the lower colour is opaque and returns an opaque one. Adding 127 rounds to the nearest
// value: black at alpha 153 over white gives (255 * 102 + 127) / 255 = 102.
Color over(Color top, Color under) {
    if (top.a == 255) return top;
    auto mix = [&](std::uint8_t t, std::uint8_t u) {
        return static_cast<std::uint8_t>((t * top.a + u * (255 - top.a) + 127) / 255);
    };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

// Without overlap both sizes become 0, so callers may test the width alone.
Rect intersect(const Rect& a, const Rect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---- canvas ------------------------------------------------------------------------------

class Canvas {
public:
    Canvas(int width, int height, Color background)
        : width_(width), height_(height), rgb_(static_cast<size_t>(width) * height * 3) {
        for (size_t i = 0; i < rgb_.size(); i += 3) {
            rgb_[i] = background.r;
            rgb_[i + 1] = background.g;
            rgb_[i + 2] = background.b;
        }
    }

    Rect bounds() const { return {0, 0, width_, height_}; }

    // Mixes one pixel by the colour's alpha times the glyph's or edge's coverage, where 255 is
    // full. The caller must have clipped x and y already, as they are not checked here.
    void blend(int x, int y, Color c, int coverage) {
        if (c.a == 0 || coverage <= 0) return;
        int alpha = c.a * std::min(coverage, 255) / 255;
        std::uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
        if (alpha >= 255) {
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            return;
        }
        p[0] = static_cast<std::uint8_t>((c.r * alpha + p[0] * (255 - alpha) + 127) / 255);
        p[1] = static_cast<std::uint8_t>((c.g * alpha + p[1] * (255 - alpha) + 127) / 255);
        p[2] = static_cast<std::uint8_t>((c.b * alpha + p[2] * (255 - alpha) + 127) / 255);
    }

    void fillRect(const Rect& r, Color c, const Rect& clip) {
        // Clipping once in advance keeps the loops free of tests and makes each blend call valid.
        Rect area = intersect(intersect(r, clip), bounds());
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) blend(x, y, c, 255);
    }

    void fillRoundedRect(const Rect& r, int radius, Color c, const Rect& clip) {
        // Half the shorter side is the largest usable radius; passing it for a square, as the
        // keypad does, gives a circle.
        radius = std::clamp(radius, 0, std::min(r.width, r.height) / 2);
        if (radius == 0) return fillRect(r, c, clip);
        Rect area = intersect(intersect(r, clip), bounds());
        double left = r.x + radius, right = r.x + r.width - radius;
        double top = r.y + radius, bottom = r.y + r.height - radius;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                // Distances are taken from the middle of the pixel.
                double px = x + 0.5, py = y + 0.5;
                double dx = px < left ? left - px : px > right ? px - right : 0;
                double dy = py < top ? top - py : py > bottom ? py - bottom : 0;
                // Outside the four corner squares at least one distance is 0, and the pixel is
                // fully inside.
                if (dx == 0 || dy == 0) {
                    blend(x, y, c, 255);
                    continue;
                }
                // Smooths the curve over one pixel: at radius 10 a centre 9.5 away is fully
                // covered, one 10 away half, and one 10.5 away not at all.
                double coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5, 0.0, 1.0);
                blend(x, y, c, static_cast<int>(coverage * 255));
            }
        }
    }

    // Draws one line with its baseline at `baseline`; returns the advance width.
    int drawText(std::string_view text, int x, int baseline, int size, const TextStyle& style, Color c,
                 const Rect& clip) {
        Rect area = intersect(clip, bounds());
        long width = 0;
        for (const Fonts::Glyph& glyph : fonts().layout(text, size, style, width)) {
            FT_Face f = glyph.face;
            // Several glyphs may share a face that was last used at another size, so it is set
            // anew for each one.
            FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size));
            if (glyph.strength == 0) {
                // A glyph that cannot be drawn is skipped without moving the others, whose
                // positions were fixed by layout.
                if (FT_Load_Glyph(f, glyph.index, FT_LOAD_RENDER) != 0) continue;
            } else {
                // Widening works on outlines, so embedded bitmaps are refused and rendering waits
                // until the outline has been changed.
                if (FT_Load_Glyph(f, glyph.index, FT_LOAD_NO_BITMAP) != 0) continue;
                if (f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Embolden(&f->glyph->outline, glyph.strength);
                if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
            }
            FT_GlyphSlot g = f->glyph;
            const FT_Bitmap& bm = g->bitmap;
            int gx = x + static_cast<int>(glyph.x >> 6) + g->bitmap_left;
            // bitmap_top and raise count upwards while rows count downwards, so both are
            // subtracted.
            int gy = baseline - g->bitmap_top - static_cast<int>(glyph.raise >> 6);
            for (unsigned row = 0; row < bm.rows; ++row) {
                int y = gy + static_cast<int>(row);
                if (y < area.y || y >= area.y + area.height) continue;
                for (unsigned col = 0; col < bm.width; ++col) {
                    int px = gx + static_cast<int>(col);
                    if (px < area.x || px >= area.x + area.width) continue;
                    blend(px, y, c, bm.buffer[row * bm.pitch + col]);
                }
            }
        }
        return static_cast<int>(width >> 6);
    }

    Color pixel(int x, int y) const {
        const std::uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
        return {p[0], p[1], p[2], 255};
    }

    // Leaves the canvas without pixels, so it must be the last call.
    std::vector<std::uint8_t> take() { return std::move(rgb_); }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgb_;
};

// ---- geometry shared by drawing and hit-testing ---------------------------------------------

int statusBarHeight(const ScreenDescription& d) { return d.statusBar.empty() ? 0 : d.width * 96 / 1080; }

// Full width at the bottom edge. A height of 2400 gives 840 by default, and a larger request is
// capped at the screen so the top never becomes negative.
Rect keyboardFrame(const ScreenDescription& d) {
    int h = d.keyboardHeight > 0 ? d.keyboardHeight : d.height * 35 / 100;
    h = std::min(h, d.height);
    return {0, d.height - h, d.width, h};
}

// buttons and buttonSizes run parallel to the dialog's own button list, index by index.
struct DialogGeometry {
    Rect card;
    int padding = 0;
    int titleSize = 0, messageSize = 0, buttonSize = 0;
    std::vector<std::string> titleLines, messageLines;
    int titleTop = 0, messageTop = 0;
    std::vector<Rect> buttons;
    std::vector<int> buttonSizes;
};

// Requires d.dialog to be set. Heights are stacked from the card's top at 0 first, since the card
// can be centred only once its total height is known; the tops are moved to screen positions
// afterwards. A width of 1080 gives a card of 864, padding 64, title size 49, message size 40 and
// 736 for the text.
DialogGeometry dialogGeometry(const ScreenDescription& d) {
    const DialogDescription& dialog = *d.dialog;
    DialogGeometry g;
    int cardWidth = d.width * 80 / 100;
    g.padding = d.width * 6 / 100;
    g.titleSize = std::max(8, d.width / 22);
    g.messageSize = std::max(8, d.width / 27);
    g.buttonSize = g.messageSize;
    int inner = cardWidth - 2 * g.padding;
    int y = g.padding;
    if (!dialog.title.empty()) {
        g.titleLines = wrapLines(dialog.title, g.titleSize, true, inner);
        g.titleTop = y;
        y += static_cast<int>(g.titleLines.size()) * fonts().metrics(g.titleSize, true).lineHeight();
        y += g.padding / 2;
    }
    if (!dialog.message.empty()) {
        g.messageLines = wrapLines(dialog.message, g.messageSize, false, inner);
        g.messageTop = y;
        // Message lines are spaced at 1.3 times their height. drawDialog uses the same factor, and
        // the two must change together or the text would run into the buttons.
        y += static_cast<int>(g.messageLines.size()) * fonts().metrics(g.messageSize, false).lineHeight() * 13 / 10;
        y += g.padding / 2;
    }
    int buttonHeight = g.buttonSize * 26 / 10;
    int buttonsTop = y;
    // Side by side buttons take one row however many there are.
    int rows = dialog.buttons.empty() ? 0 : dialog.stackedButtons ? static_cast<int>(dialog.buttons.size()) : 1;
    y += rows * buttonHeight + g.padding / 2;
    g.card = {(d.width - cardWidth) / 2, (d.height - y) / 2, cardWidth, y};
    // From offsets within the card to positions on the screen.
    g.titleTop += g.card.y;
    g.messageTop += g.card.y;
    for (const DialogButton& b : dialog.buttons) {
        // A caption wider than a stacked button is set smaller, as the platform shrinks it.
        int size = g.buttonSize;
        while (dialog.stackedButtons && size > 8 && fonts().measure(b.text, size, true) + g.padding > inner) --size;
        g.buttonSizes.push_back(size);
    }
    if (dialog.stackedButtons) {
        // Full-width buttons one below the other, as a permission request shows them.
        for (size_t i = 0; i < dialog.buttons.size(); ++i) {
            g.buttons.push_back({g.card.x + g.padding, g.card.y + buttonsTop + static_cast<int>(i) * buttonHeight,
                                 inner, buttonHeight});
        }
        return g;
    }
    // Buttons sit on the right, in order, like the platform's text buttons.
    int right = g.card.x + g.card.width - g.padding / 2;
    // Placed from the last button leftwards, because the right edge is the fixed one; turned round
    // at the end so that index i again means the dialog's button i.
    std::vector<Rect> reversed;
    for (auto it = dialog.buttons.rbegin(); it != dialog.buttons.rend(); ++it) {
        int w = fonts().measure(it->text, g.buttonSize, true) + g.buttonSize * 2;
        reversed.push_back({right - w, g.card.y + buttonsTop, w, buttonHeight});
        right -= w;
    }
    g.buttons.assign(reversed.rbegin(), reversed.rend());
    return g;
}

// Used only when the element's cornerRadius is negative; fillRoundedRect still limits the result
// to half the shorter side.
int defaultCornerRadius(const ScreenElement& e) {
    switch (e.type) {
        case ElementType::button: return e.fontSize;
        case ElementType::textField: return 12;
        default: return 0;
    }
}

// The three letter rows; drawKeyboard adds the space bar as a fourth and must not index this array
// for it.
const char* const kKeyboardRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

} // namespace

// Keeps the position and fills in only the size that is missing, so a given width with height 0
// gets just a height. Drawing and layoutScreen both call it, which keeps a fitted element's hit
// region equal to its drawn frame. A button at size 48 with text 200 wide becomes 296 by 120.
Rect elementFrame(const ScreenElement& e) {
    Rect r = e.frame;
    if (r.width > 0 && r.height > 0) return r;
    Fonts::Metrics m = fonts().metrics(e.fontSize, styleOf(e));
    // An empty text field is fitted to its hint, since that is what will be shown.
    int textWidth = fonts().measure(e.text.empty() ? e.hint : e.text, e.fontSize, styleOf(e));
    int w = textWidth, h = m.lineHeight();
    switch (e.type) {
        case ElementType::label:
            if (e.wrap && r.width > 0) {
                // The wrapped height depends on the width, so it can be worked out only when one
                // is given.
                h = static_cast<int>(wrapLines(e.text, e.fontSize, styleOf(e), r.width).size()) * m.lineHeight();
            }
            break;
        case ElementType::button: w = textWidth + e.fontSize * 2; h = e.fontSize * 5 / 2; break;
        case ElementType::textField: w = std::max(textWidth + e.fontSize * 2, e.fontSize * 12); h = e.fontSize * 3; break;
        case ElementType::switchToggle: w = textWidth + e.fontSize * 4; h = e.fontSize * 12 / 5; break;
        case ElementType::list: {
            w = e.fontSize * 4;
            for (const ListItem& item : e.items) w = std::max(w, fonts().measure(item.text, e.fontSize, styleOf(e)) + e.fontSize * 2);
            h = static_cast<int>(e.items.size()) * e.rowHeight;
            break;
        }
        // A box has nothing to fit to and stays empty in any dimension not given.
        case ElementType::box: w = h = 0; break;
        case ElementType::keypad: w = e.fontSize * 10; h = e.fontSize * 13; break;
    }
    if (r.width <= 0) r.width = w;
    if (r.height <= 0) r.height = h;
    return r;
}

namespace {

// Paints one screen and collects its text placements. Each step appends to texts_, and the
// keyboard and dialog steps also edit what earlier ones recorded, so the list describes what is
// still visible.
class Painter {
public:
    Painter(const ScreenDescription& d)
        : d_(d), theme_(themeFor(d.darkMode)),
          background_(d.background.value_or(theme_.background)),
          canvas_(d.width, d.height, background_) {}

    // The order of the calls is the stacking order. It can run once only, as the pixels and texts
    // are moved out at the end.
    RenderedScreen run() {
        if (!d_.statusBar.empty()) drawStatusBar();
        for (const ScreenElement& e : d_.elements) drawElement(e);
        if (d_.keyboard) drawKeyboard();
        if (d_.dialog) drawDialog();
        RenderedScreen out;
        out.width = d_.width;
        out.height = d_.height;
        out.rgb = canvas_.take();
        out.texts = std::move(texts_);
        return out;
    }

private:
    // Draws a line of text inside `frame`, aligned and vertically centred, and records it.
    void line(const std::string& text, const Rect& frame, int size, const TextStyle& bold, Color color,
              TextAlign align, int inset, const Rect& clip, const std::string& source) {
        if (text.empty()) return;
        Fonts::Metrics m = fonts().metrics(size, bold);
        int width = fonts().measure(text, size, bold);
        // The inset applies to left and right alignment; centred text ignores it.
        int x = frame.x + inset;
        if (align == TextAlign::center) x = frame.x + (frame.width - width) / 2;
        if (align == TextAlign::right) x = frame.x + frame.width - inset - width;
        int top = frame.y + (frame.height - m.lineHeight()) / 2;
        // Sampled before the text is drawn, or the recorded background could be the colour of a
        // letter. Text may begin off screen, so the point is clamped to a valid pixel.
        Color under = canvas_.pixel(std::clamp(x + width / 2, 0, d_.width - 1),
                                    std::clamp(top + m.lineHeight() / 2, 0, d_.height - 1));
        canvas_.drawText(text, x, top + m.ascent, size, bold, color, clip);
        // The recorded box is cut to what is visible, though the string stays whole; a line
        // clipped away entirely is not recorded.
        Rect box = intersect(intersect({x, top, width, m.lineHeight()}, clip), canvas_.bounds());
        if (box.width > 0 && box.height > 0) texts_.push_back({text, box, source, over(color, under), under});
    }

    void drawStatusBar() {
        int h = statusBarHeight(d_);
        // The text is 42 pixels high on a 96 pixel bar and shrinks along with it.
        int size = h * 42 / 96;
        line(d_.statusBar, {0, 0, d_.width, h}, size, false, theme_.text, TextAlign::left,
             d_.width * 48 / 1080, canvas_.bounds(), "statusBar");
    }

    void drawElement(const ScreenElement& e) {
        Rect f = elementFrame(e);
        Rect all = canvas_.bounds();
        int radius = e.cornerRadius >= 0 ? e.cornerRadius : defaultCornerRadius(e);
        Color text = e.color.value_or(theme_.text);
        switch (e.type) {
            case ElementType::box:
                if (e.background) canvas_.fillRoundedRect(f, radius, *e.background, all);
                if (!e.text.empty()) line(e.text, f, e.fontSize, styleOf(e), text, e.align.value_or(TextAlign::center), 0, f, e.id);
                break;
            case ElementType::label: {
                if (e.background) canvas_.fillRoundedRect(f, radius, *e.background, all);
                TextAlign align = e.align.value_or(TextAlign::left);
                // A single line skips wrapping and is centred in the frame directly. Labels are
                // clipped to the screen, not to their frame, so long text may extend past it.
                if (!e.wrap && e.text.find('\n') == std::string::npos) {
                    line(e.text, f, e.fontSize, styleOf(e), text, align, 0, all, e.id);
                    break;
                }
                auto lines = wrapLines(e.text, e.fontSize, styleOf(e), e.wrap ? f.width : 0);
                int lh = fonts().metrics(e.fontSize, styleOf(e)).lineHeight();
                // Centres the lines as one block; each is then recorded as a placement of its own
                // under the same id.
                int y = f.y + (f.height - lh * static_cast<int>(lines.size())) / 2;
                for (const std::string& l : lines) {
                    line(l, {f.x, y, f.width, lh}, e.fontSize, styleOf(e), text, align, 0, all, e.id);
                    y += lh;
                }
                break;
            }
            case ElementType::button: {
                Color bg = e.background.value_or(theme_.accent);
                canvas_.fillRoundedRect(f, radius, bg, all);
                // The on-accent colour suits only the accent background, so a button with its own
                // background falls back to the normal text colour.
                line(e.text, f, e.fontSize, styleOf(e), e.color.value_or(e.background ? theme_.text : theme_.onAccent),
                     e.align.value_or(TextAlign::center), e.fontSize, f, e.id);
                break;
            }
            case ElementType::textField: {
                canvas_.fillRoundedRect(f, radius, e.background.value_or(theme_.fieldBackground), all);
                // The focused underline is thicker: 6 pixels against 3 at size 48.
                int lineHeight = e.focused ? std::max(4, e.fontSize / 8) : std::max(2, e.fontSize / 16);
                canvas_.fillRect({f.x, f.y + f.height - lineHeight, f.width, lineHeight},
                                 e.focused ? theme_.accent : theme_.fieldLine, all);
                int inset = e.fontSize * 2 / 3;
                // Text is centred in the space above the underline.
                Rect inner{f.x, f.y, f.width, f.height - lineHeight};
                std::string shown = e.text;
                if (e.secure) {
                    shown.clear();
                    // One bullet for each decoded character, not each byte. The placement then
                    // records the bullets too, so the real text appears nowhere in the result.
                    for (size_t i = 0; i < decodeUtf8(e.text).size(); ++i) shown += "\u2022";
                }
                if (shown.empty()) {
                    // The hint uses the default face whatever font the element names.
                    line(e.hint, inner, e.fontSize, false, theme_.hint, e.align.value_or(TextAlign::left), inset, f, e.id);
                } else {
                    line(shown, inner, e.fontSize, styleOf(e), text, e.align.value_or(TextAlign::left), inset, f, e.id);
                }
                if (e.focused) {
                    Fonts::Metrics m = fonts().metrics(e.fontSize, styleOf(e));
                    int caretX = f.x + inset + (shown.empty() ? 0 : fonts().measure(shown, e.fontSize, styleOf(e))) + 2;
                    int top = inner.y + (inner.height - m.lineHeight()) / 2;
                    canvas_.fillRect({caretX, top, std::max(2, e.fontSize / 20), m.lineHeight()}, theme_.accent, f);
                }
                break;
            }
            case ElementType::switchToggle: {
                if (e.background) canvas_.fillRect(f, *e.background, all);
                int trackH = e.fontSize * 4 / 5, trackW = e.fontSize * 2;
                // The thumb is a quarter larger than the track is high. At size 48 the track is 96
                // by 38 and the thumb 47, and the track moves left by half the difference, 4, so
                // the thumb's overhang stays inside the frame.
                int thumb = trackH * 5 / 4;
                Rect track{f.x + f.width - trackW - (thumb - trackH) / 2, f.y + (f.height - trackH) / 2, trackW, trackH};
                canvas_.fillRoundedRect(track, trackH / 2, e.on ? theme_.accent : theme_.switchOff, all);
                Rect knob{e.on ? track.x + trackW - thumb : track.x, f.y + (f.height - thumb) / 2, thumb, thumb};
                canvas_.fillRoundedRect(knob, thumb / 2, theme_.thumb, all);
                // Ends half a font size before the track, and serves as the clip too, so long
                // captions never run under the switch.
                Rect textArea{f.x, f.y, track.x - f.x - e.fontSize / 2, f.height};
                line(e.text, textArea, e.fontSize, styleOf(e), text, e.align.value_or(TextAlign::left), 0, textArea, e.id);
                break;
            }
            case ElementType::keypad: drawKeypad(e, f); break;
            case ElementType::list: {
                if (e.background) canvas_.fillRect(f, *e.background, all);
                Rect clip = intersect(f, all);
                int separator = std::max(1, e.rowHeight / 80);
                for (size_t i = 0; i < e.items.size(); ++i) {
                    // Scrolling moves the rows up: with rows of 160 and an offset of 200, row 0
                    // ends 40 above the list and row 1 shows its lower 120.
                    Rect row{f.x, f.y + static_cast<int>(i) * e.rowHeight - e.scrollOffset, f.width, e.rowHeight};
                    if (intersect(row, clip).width == 0) continue;
                    // The list's clip cuts rows at its edges. The source joins both ids, as in
                    // "menu.two" for item "two" of a list "menu".
                    line(e.items[i].text, row, e.fontSize, styleOf(e), text, e.align.value_or(TextAlign::left),
                         e.fontSize, clip, e.id + "." + e.items[i].id);
                    canvas_.fillRect({row.x, row.y + row.height - separator, row.width, separator}, theme_.separator, clip);
                }
                break;
            }
        }
    }

    // 1-2-3 / 4-5-6 / 7-8-9 / left-0-right in a 3 x 4 grid of cells: round keys with their
    // digit at the cell's centre, the action labels plain in the cells beside "0".
    void drawKeypad(const ScreenElement& e, const Rect& f) {
        static const char* const kDigits[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", nullptr, "0", nullptr};
        // Whole pixels only; a remainder of the division stays unused at the right and bottom. A
        // frame of 800 by 1000 gives cells of 266 by 250 and keys 200 across.
        int cellWidth = f.width / 3, cellHeight = f.height / 4;
        int diameter = std::min(cellWidth, cellHeight) * 4 / 5;
        Rect all = canvas_.bounds();
        Color text = e.color.value_or(theme_.text);
        for (int i = 0; i < 12; ++i) {
            Rect cell{f.x + (i % 3) * cellWidth, f.y + (i / 3) * cellHeight, cellWidth, cellHeight};
            // The null entries are cells 9 and 11, either side of "0". An empty action draws
            // nothing, since line() returns on empty text.
            if (!kDigits[i]) {
                const std::string& action = i == 9 ? e.leftAction : e.rightAction;
                line(action, cell, std::max(8, e.fontSize / 2), false, text, TextAlign::center, 0, cell,
                     e.id + (i == 9 ? ".leftAction" : ".rightAction"));
                continue;
            }
            Rect key{cell.x + (cellWidth - diameter) / 2, cell.y + (cellHeight - diameter) / 2, diameter, diameter};
            canvas_.fillRoundedRect(key, diameter / 2, e.background.value_or(theme_.fieldBackground), all);
            line(kDigits[i], key, e.fontSize, styleOf(e), text, TextAlign::center, 0, key, e.id + ".key" + kDigits[i]);
        }
    }

    void drawKeyboard() {
        Rect k = keyboardFrame(d_);
        canvas_.fillRect(k, theme_.keyboard, canvas_.bounds());
        // What the keyboard covers is no longer on screen.
        std::vector<TextPlacement> visible;
        for (TextPlacement& t : texts_) {
            // Text crossing the keyboard's top edge is cut there, and text entirely below it is
            // dropped. This has to happen before the keys are drawn, as their letters are recorded
            // in the same list.
            int bottom = std::min(t.box.y + t.box.height, k.y);
            if (bottom <= t.box.y) continue;
            t.box.height = bottom - t.box.y;
            visible.push_back(std::move(t));
        }
        texts_ = std::move(visible);
        int rows = 4;
        int gap = std::max(2, d_.width / 120);
        // One gap is set aside at the top; each row and key then leaves its own gap on the far
        // side. At 1080 by 840 the gap is 9, rows are 207 and key steps 107.
        int rowHeight = (k.height - gap) / rows;
        int keyWidth = (d_.width - gap) / 10;
        int size = std::max(8, rowHeight * 2 / 5);
        for (int r = 0; r < rows; ++r) {
            int y = k.y + gap + r * rowHeight;
            // The space bar row is finished here, before the letter table is read.
            if (r == 3) {
                Rect space{d_.width / 4, y, d_.width / 2, rowHeight - gap};
                canvas_.fillRoundedRect(space, gap * 2, theme_.key, k);
                continue;
            }
            std::string_view letters = kKeyboardRows[r];
            // Centres each row by its letter count, which indents the shorter ones.
            int x = (d_.width - static_cast<int>(letters.size()) * keyWidth) / 2 + gap / 2;
            for (char c : letters) {
                Rect key{x, y, keyWidth - gap, rowHeight - gap};
                canvas_.fillRoundedRect(key, gap * 2, theme_.key, k);
                line(std::string(1, c), key, size, false, theme_.keyText, TextAlign::center, 0, key, "keyboard");
                x += keyWidth;
            }
        }
    }

    void drawDialog() {
        // Black at 60 percent, dimming all that was painted before, the keyboard included.
        Color scrim = rgb(0x000000, 0x99);
        canvas_.fillRect(canvas_.bounds(), scrim, canvas_.bounds());
        DialogGeometry g = dialogGeometry(d_);
        std::vector<TextPlacement> visible;
        for (TextPlacement& t : texts_) {
            // A placement touching the card at all is dropped, even if part of it still shows
            // beside the card. The dialog's own texts are added after this loop and so are not
            // affected.
            if (intersect(t.box, g.card).width > 0) continue;  // hidden by the card
            // Recorded colours get the same mixing as the pixels; white turns into 102, 102, 102.
            t.color = over(scrim, t.color);
            t.background = over(scrim, t.background);
            visible.push_back(std::move(t));
        }
        texts_ = std::move(visible);
        canvas_.fillRoundedRect(g.card, d_.width * 28 / 1080, theme_.card, canvas_.bounds());
        int inner = g.card.width - 2 * g.padding;
        int lh = fonts().metrics(g.titleSize, true).lineHeight();
        for (size_t i = 0; i < g.titleLines.size(); ++i) {
            line(g.titleLines[i], {g.card.x + g.padding, g.titleTop + static_cast<int>(i) * lh, inner, lh},
                 g.titleSize, true, theme_.text, TextAlign::left, 0, g.card, "dialog.title");
        }
        // Rounded down for each line, while dialogGeometry rounds the total once, so the lines
        // never need more room than was reserved.
        int mh = fonts().metrics(g.messageSize, false).lineHeight() * 13 / 10;
        for (size_t i = 0; i < g.messageLines.size(); ++i) {
            line(g.messageLines[i], {g.card.x + g.padding, g.messageTop + static_cast<int>(i) * mh, inner, mh},
                 g.messageSize, false, theme_.secondaryText, TextAlign::left, 0, g.card, "dialog.message");
        }
        for (size_t i = 0; i < g.buttons.size(); ++i) {
            const DialogButton& b = d_.dialog->buttons[i];
            line(b.text, g.buttons[i], g.buttonSizes[i], true, theme_.accent, TextAlign::center, 0, g.card,
                 "dialog.button." + b.id);
        }
    }

    // A reference, so the description must outlive the painter; renderScreen creates and runs it
    // within one expression. The members below are initialised in this order, and each of theme_,
    // background_ and canvas_ relies on those before it.
    const ScreenDescription& d_;
    Theme theme_;
    Color background_;
    Canvas canvas_;
    std::vector<TextPlacement> texts_;
};

// The same limits as in the JSON reader, repeated because a description can also be built directly
// in code. They keep the pixel buffer's size bounded.
void checkSize(const ScreenDescription& d) {
    if (d.width < 16 || d.height < 16 || d.width > 8192 || d.height > 8192) {
        throw ScreenDescriptionError("screen description: \"width\" and \"height\" must be 16 to 8192");
    }
}

} // namespace

Color RenderedScreen::pixel(int x, int y) const {
    // Outside the picture the answer is a default Color, opaque black, so it cannot be told from a
    // black pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2], 255};
}

RenderedScreen renderScreen(const ScreenDescription& description) {
    checkSize(description);
    return Painter(description).run();
}

std::vector<std::uint8_t> encodePng(const RenderedScreen& screen) {
    // pixDestroy wants the address of the pointer, hence the small wrapper; the image is then
    // released on the exceptions below as well.
    std::unique_ptr<PIX, void (*)(PIX*)> pix(pixCreate(screen.width, screen.height, 32),
                                            [](PIX* p) { pixDestroy(&p); });
    if (!pix) throw std::runtime_error("screen renderer: out of memory for the image");
    // Three samples per pixel, so the PNG is written without an alpha channel.
    pixSetSpp(pix.get(), 3);
    l_uint32* data = pixGetData(pix.get());
    l_int32 wpl = pixGetWpl(pix.get());
    for (int y = 0; y < screen.height; ++y) {
        // Leptonica's rows are counted in 32-bit words, while the source has three bytes per pixel
        // with no padding.
        l_uint32* row = data + static_cast<size_t>(y) * wpl;
        const std::uint8_t* src = &screen.rgb[static_cast<size_t>(y) * screen.width * 3];
        for (int x = 0; x < screen.width; ++x) {
            composeRGBPixel(src[0], src[1], src[2], row + x);
            src += 3;
        }
    }
    // Level 1 favours speed over file size; the pixels are the same at any level.
    pixSetZlibCompression(pix.get(), 1);
    l_uint8* bytes = nullptr;
    size_t size = 0;
    if (pixWriteMemPng(&bytes, &size, pix.get(), 0.0f) != 0 || !bytes) {
        throw std::runtime_error("screen renderer: PNG encoding failed");
    }
    // Copied because the buffer comes from Leptonica and has to go back through lept_free.
    std::vector<std::uint8_t> out(bytes, bytes + size);
    lept_free(bytes);
    return out;
}

std::vector<std::uint8_t> renderScreenPng(const ScreenDescription& description) {
    return encodePng(renderScreen(description));
}

// Lists regions from front to back, the reverse of the painting order, so the first one containing
// a point is the topmost there. The two numbers are the element's index and the item or button
// index, with -1 where there is none. A keypad is a single element region; its keys are not
// listed.
std::vector<HitRegion> layoutScreen(const ScreenDescription& d) {
    checkSize(d);
    std::vector<HitRegion> out;
    Rect all{0, 0, d.width, d.height};
    if (d.dialog) {
        DialogGeometry g = dialogGeometry(d);
        for (size_t i = 0; i < g.buttons.size(); ++i) {
            out.push_back({HitKind::dialogButton, g.buttons[i], -1, static_cast<int>(i)});
        }
        // The card follows its buttons, and the scrim covers the whole screen, so a search from
        // the front ends at the dialog and does not reach the regions behind it.
        out.push_back({HitKind::dialogBody, g.card, -1, -1});
        out.push_back({HitKind::scrim, all, -1, -1});
    }
    if (d.keyboard) out.push_back({HitKind::keyboard, keyboardFrame(d), -1, -1});
    // Later elements are drawn on top and therefore come first.
    for (int i = static_cast<int>(d.elements.size()) - 1; i >= 0; --i) {
        const ScreenElement& e = d.elements[i];
        Rect f = elementFrame(e);
        if (e.type == ElementType::list) {
            Rect clip = intersect(f, all);
            for (size_t r = 0; r < e.items.size(); ++r) {
                // The same row formula as in drawElement; the two must stay equal for taps to land
                // on the row that is seen.
                Rect row{f.x, f.y + static_cast<int>(r) * e.rowHeight - e.scrollOffset, f.width, e.rowHeight};
                Rect visible = intersect(row, clip);
                // Rows scrolled out of the list get no region, and partly visible ones only their
                // visible part.
                if (visible.width > 0) out.push_back({HitKind::listItem, visible, i, static_cast<int>(r)});
            }
        }
        // After its rows, so the list itself answers only where no row lies.
        out.push_back({HitKind::element, f, i, -1});
    }
    return out;
}

} // namespace kelvora::fakes
