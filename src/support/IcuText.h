#pragma once

// ICU conversions shared by the text helpers of this folder. Include from .cpp files only: the
// ICU headers stay out of the public ones.

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace kelvora::text::icu_text {

// UTF-8 to ICU; invalid sequences read as U+FFFD.
inline icu::UnicodeString toU(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

inline std::string fromU(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

// NFC when `compose`, else NFD; the text unchanged if ICU cannot normalize.
inline icu::UnicodeString normalize(const icu::UnicodeString& u, bool compose) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return u;
    icu::UnicodeString out = n->normalize(u, status);
    return U_FAILURE(status) ? u : out;
}

} // namespace kelvora::text::icu_text
