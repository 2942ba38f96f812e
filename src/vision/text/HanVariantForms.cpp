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

std::string HanVariantForms::otherModel(const std::string& model) {
    if (model == "chi_sim") return "chi_tra";
    if (model == "chi_tra") return "chi_sim";
    return {};
}

void HanVariantForms::intoFormsOf(std::vector<RecognizedWord>& words, const std::string& model) {
    if (otherModel(model).empty()) return;
    // One glyph at a time: a symbol keeps its box, and a form that depends on its neighbours is
    // left to the dictionary to weigh.
    thread_local const std::unique_ptr<icu::Transliterator> simplified = transliteratorOf("Hant-Hans");
    thread_local const std::unique_ptr<icu::Transliterator> traditional = transliteratorOf("Hans-Hant");
    const auto& forms = model == "chi_sim" ? simplified : traditional;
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
