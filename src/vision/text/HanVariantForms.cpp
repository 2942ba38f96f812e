#include "vision/text/HanVariantForms.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace kelvora {
namespace {

std::unique_ptr<icu::Transliterator> transliteratorOf(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(t) : nullptr;
}

} // namespace

std::vector<std::string> HanVariantForms::otherModels(const std::string& model) {
    // A traditional line gains little from the simplified model, whose glyphs go back to the
    // traditional forms two ways ("发" as "發" or "髮"): not worth a reading.
    // The Japanese model mends next to nothing on traditional lines.
    if (model == "chi_sim") return {"chi_tra", "jpn"};
    return {};
}

bool HanVariantForms::knowsGlyph(const std::string& other, const std::string& glyph) {
    if (other != "jpn") return true;
    thread_local const std::unique_ptr<icu::Transliterator> traditional = transliteratorOf("Hans-Hant");
    if (!traditional) return false;
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(glyph);
    const icu::UnicodeString read = u;
    traditional->transliterate(u);
    return u == read;
}

void HanVariantForms::intoFormsOf(std::vector<RecognizedWord>& words, const std::string& model) {
    if (otherModels(model).empty()) return;
    // One glyph at a time: a symbol keeps its box, and a form that depends on its neighbours is
    // left to the dictionary to weigh.
    thread_local const std::unique_ptr<icu::Transliterator> forms = transliteratorOf("Hant-Hans");
    if (!forms) return;
    for (auto& w : words) {
        for (auto& s : w.symbols) {
            icu::UnicodeString u = icu::UnicodeString::fromUTF8(s.text);
            if (u.countChar32() != 1) continue;
            forms->transliterate(u);
            if (u.countChar32() != 1) continue;
            s.text.clear();
            u.toUTF8String(s.text);
        }
        w.rejoinText();
    }
}

} // namespace kelvora
