#include "config/SupportedLanguage.h"

#include <algorithm>

namespace kelvora {

std::string_view displayName(SupportedLanguage language) {
    switch (language) {
    case SupportedLanguage::system: return "System";
    case SupportedLanguage::english: return "English";
    case SupportedLanguage::spanish: return "Español";
    case SupportedLanguage::italian: return "Italiano";
    case SupportedLanguage::russian: return "Русский";
    case SupportedLanguage::ukrainian: return "Українська";
    case SupportedLanguage::portuguese: return "Português (Brasil)";
    case SupportedLanguage::french: return "Français";
    case SupportedLanguage::german: return "Deutsch";
    case SupportedLanguage::polish: return "Polski";
    case SupportedLanguage::turkish: return "Türkçe";
    case SupportedLanguage::japanese: return "日本語";
    case SupportedLanguage::korean: return "한국어";
    case SupportedLanguage::arabic: return "العربية";
    case SupportedLanguage::hindi: return "हिन्दी";
    case SupportedLanguage::indonesian: return "Bahasa Indonesia";
    case SupportedLanguage::vietnamese: return "Tiếng Việt";
    case SupportedLanguage::thai: return "ภาษาไทย";
    case SupportedLanguage::dutch: return "Nederlands";
    case SupportedLanguage::czech: return "Čeština";
    case SupportedLanguage::swedish: return "Svenska";
    }
    return {};
}

std::span<const SupportedLanguage> selectableLanguages() {
    static constexpr std::array languages{
        SupportedLanguage::system,     SupportedLanguage::english, SupportedLanguage::spanish,
        SupportedLanguage::italian,    SupportedLanguage::portuguese, SupportedLanguage::russian,
        SupportedLanguage::ukrainian,
    };
    return languages;
}

bool isSelectable(SupportedLanguage language) {
    const auto s = selectableLanguages();
    return std::find(s.begin(), s.end(), language) != s.end();
}

} // namespace kelvora
