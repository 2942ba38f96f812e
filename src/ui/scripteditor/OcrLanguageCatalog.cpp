/*
 * Turns the recognizer's language identifiers into named options, sorted once in the constructor
 * with ICU. Lookups search that finished list first and ask ICU again only for identifiers outside
 * it. The free functions at the end go through the shared instance, whose display locale is fixed
 * at first use.
 */
#include "ui/scripteditor/OcrLanguageCatalog.h"

#include <algorithm>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QLocale>

#include "vision/text/ScreenTextFinder.h"

namespace kelvora::ui {

namespace ocr_catalog {

icu::Locale localeOf(std::string_view tag) {
    UErrorCode status = U_ZERO_ERROR;
    // The view need not end in a null character, so its length is passed along.
    icu::Locale locale = icu::Locale::forLanguageTag(icu::StringPiece(tag.data(), static_cast<int32_t>(tag.size())), status);
    // A malformed tag becomes the root locale, whose language is empty; localeName then reports no
    // name, and a collator falls back to root order.
    return U_FAILURE(status) ? icu::Locale::getRoot() : locale;
}

// The locale's name for the identifier; none when ICU knows the identifier by no name.
std::optional<std::string> localeName(std::string_view identifier, const icu::Locale& display) {
    const icu::Locale language = localeOf(identifier);
    if (language.isBogus() || std::string_view(language.getLanguage()).empty()) return std::nullopt;
    icu::UnicodeString name;
    language.getDisplayName(display, name);
    std::string out;
    name.toUTF8String(out);
    // ICU echoes the code of a language it has no name for, so an echo counts as no name.
    if (out.empty() || out == identifier) return std::nullopt;
    return out;
}

} // namespace ocr_catalog

OcrLanguageCatalog::OcrLanguageCatalog(std::vector<std::string> supported, std::string displayLocale)
    : supported_(std::move(supported)), displayLocale_(std::move(displayLocale)) {
    // Reads the members, since the parameters of the same meaning have been moved from by now.
    const icu::Locale display = ocr_catalog::localeOf(displayLocale_);
    for (const auto& id : supported_)
        options_.push_back({id, ocr_catalog::localeName(id, display).value_or(id)});

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(display, status));
    if (U_FAILURE(status) || !collator) {
        // Without a collator the names are compared by bytes, which puts "Z" before "a".
        std::stable_sort(options_.begin(), options_.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return;
    }
    // Secondary strength: accents count, case does not.
    collator->setStrength(icu::Collator::SECONDARY);
    // Names that compare equal keep the recognizer's order.
    std::stable_sort(options_.begin(), options_.end(), [&](const OcrLanguageOption& a, const OcrLanguageOption& b) {
        // Each comparison starts with a fresh status, because ICU calls do nothing once handed a
        // failed one.
        UErrorCode s = U_ZERO_ERROR;
        return collator->compareUTF8(a.name, b.name, s) == UCOL_LESS;
    });
}

const OcrLanguageCatalog& OcrLanguageCatalog::shared() {
    static const OcrLanguageCatalog catalog(ScreenTextFinder::supportedLanguages(), QLocale().bcp47Name().toStdString());
    return catalog;
}

std::string OcrLanguageCatalog::displayName(std::string_view identifier) const {
    for (const auto& option : options_)
        if (option.identifier == identifier) return option.name;
    return ocr_catalog::localeName(identifier, ocr_catalog::localeOf(displayLocale_)).value_or(std::string(identifier));
}

std::optional<std::string> OcrLanguageCatalog::suggestedLanguage(std::string_view targetText) const {
    // Passes supported_ rather than options_, so the finder sees the recognizer's order and not
    // the alphabetical one.
    return ScreenTextFinder::suggestedLanguage(targetText, supported_);
}

const std::vector<OcrLanguageOption>& ocrLanguageOptions() { return OcrLanguageCatalog::shared().options(); }

std::string ocrLanguageDisplayName(std::string_view identifier) { return OcrLanguageCatalog::shared().displayName(identifier); }

} // namespace kelvora::ui
