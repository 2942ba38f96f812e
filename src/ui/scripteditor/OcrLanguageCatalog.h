#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::ui {

struct OcrLanguageOption {
    std::string identifier;
    // The identifier's name in the display locale, or the identifier itself.
    std::string name;
    friend bool operator==(const OcrLanguageOption&, const OcrLanguageOption&) = default;
};

// The recognition languages a step may pick, named and sorted for one display locale.
// Immutable once built.
class OcrLanguageCatalog {
public:
    // `supported` in the recognizer's order; `displayLocale` a BCP 47 tag ("de-DE").
    OcrLanguageCatalog(std::vector<std::string> supported, std::string displayLocale);

    // The recognizer's languages under the interface locale, built once on first use.
    static const OcrLanguageCatalog& shared();

    // Sorted by name, ignoring case, with the display locale's collation.
    const std::vector<OcrLanguageOption>& options() const { return options_; }
    // The listed name of the identifier, else the locale's name for it, else the identifier.
    std::string displayName(std::string_view identifier) const;
    // The supported language the target text's script suggests, or none.
    std::optional<std::string> suggestedLanguage(std::string_view targetText) const;

private:
    std::vector<std::string> supported_;
    std::string displayLocale_;
    std::vector<OcrLanguageOption> options_;
};

// The shared catalogue's options and names.
const std::vector<OcrLanguageOption>& ocrLanguageOptions();
std::string ocrLanguageDisplayName(std::string_view identifier);

} // namespace kelvora::ui
