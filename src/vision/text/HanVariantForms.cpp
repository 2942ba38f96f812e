#include "vision/text/HanVariantForms.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "support/Text.h"

namespace kelvora {
namespace {

std::unique_ptr<icu::Transliterator> transliteratorOf(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(t) : nullptr;
}

// One glyph into the other forms, or as it is where those set it two ways or in more glyphs.
// `forms` must not be null.
std::string hanFormOf(const std::string& glyph, icu::Transliterator* forms) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(glyph);
    if (u.countChar32() != 1) return glyph;
    forms->transliterate(u);
    if (u.countChar32() != 1) return glyph;
    std::string out;
    u.toUTF8String(out);
    return out;
}

icu::Transliterator* simplifiedForms() {
    thread_local const std::unique_ptr<icu::Transliterator> forms = transliteratorOf("Hant-Hans");
    return forms.get();
}

icu::Transliterator* traditionalForms() {
    thread_local const std::unique_ptr<icu::Transliterator> forms = transliteratorOf("Hans-Hant");
    return forms.get();
}

// One punctuation mark or symbol.
bool isOneSign(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    if (u.countChar32() != 1) return false;
    const UChar32 c = u.char32At(0);
    return u_ispunct(c) || (U_GET_GC_MASK(c) & U_GC_S_MASK) != 0;
}

} // namespace

std::vector<std::string> HanVariantForms::otherModels(const std::string& model) {
    // The Japanese model mends next to nothing on traditional lines.
    if (model == "chi_sim") return {"chi_tra", "jpn"};
    if (model == "chi_tra") return {"chi_sim"};
    return {};
}

bool HanVariantForms::knowsGlyph(const std::string& other, const std::string& glyph) {
    if (other != "jpn") return true;
    // Without the forms nothing tells which glyphs the Japanese model shares; a symbol of more
    // glyphs shares them only where each stays.
    icu::Transliterator* traditional = traditionalForms();
    if (!traditional) return false;
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(glyph);
    const icu::UnicodeString read = u;
    traditional->transliterate(u);
    return u == read;
}

bool HanVariantForms::setsGlyph(const std::string& other, const std::string& glyph) {
    icu::Transliterator* forms = other == "chi_sim" ? simplifiedForms() : other == "chi_tra" ? traditionalForms() : nullptr;
    return forms && hanFormOf(glyph, forms) == glyph;
}

bool HanVariantForms::lacksGlyph(const std::string& other, const std::string& glyph) {
    if (other == "jpn") return !knowsGlyph(other, glyph);
    return (other == "chi_sim" || other == "chi_tra") && !setsGlyph(other, glyph);
}

void HanVariantForms::keepSignsOf(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& line) {
    std::vector<const RecognizedSymbol*> ours;
    for (const auto& w : line)
        for (const auto& s : w.symbols) ours.push_back(&s);
    std::size_t count = 0;
    for (const auto& w : words) count += w.symbols.size();
    if (count != ours.size()) return;
    std::size_t k = 0;
    for (auto& w : words) {
        for (auto& s : w.symbols)
            if (const RecognizedSymbol& own = *ours[k++]; isOneSign(s.text) && isOneSign(own.text)) s.text = own.text;
        w.rejoinText();
    }
}

char32_t HanVariantForms::formOf(char32_t glyph, bool traditional) {
    // The dictionary asks of the same few glyphs over and over, and a transliteration is slow.
    thread_local std::unordered_map<char32_t, char32_t> simplified, traditionalOf;
    auto& known = traditional ? traditionalOf : simplified;
    if (const auto it = known.find(glyph); it != known.end()) return it->second;
    char32_t form = glyph;
    if (icu::Transliterator* forms = traditional ? traditionalForms() : simplifiedForms())
        form = text::codePoints(hanFormOf(text::fromCodePoints(std::u32string(1, glyph)), forms)).front();
    known.emplace(glyph, form);
    return form;
}

void HanVariantForms::intoFormsOf(std::vector<RecognizedWord>& words, const std::string& model) {
    if (otherModels(model).empty()) return;
    // One glyph at a time: a symbol keeps its box, and a form that depends on its neighbours is
    // left to the dictionary to weigh. A simplified glyph that stands for two traditional ones
    // ("发" for "發" and "髮") goes back to one of them.
    icu::Transliterator* forms = model == "chi_tra" ? traditionalForms() : simplifiedForms();
    if (!forms) return;
    for (auto& w : words) {
        for (auto& s : w.symbols) s.text = hanFormOf(s.text, forms);
        w.rejoinText();
    }
}

} // namespace kelvora
