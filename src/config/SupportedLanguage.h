#pragma once

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "support/RawEnum.h"

namespace kelvora {

// Interface languages; the raw value is the language code.
enum class SupportedLanguage {
    system, english, spanish, italian, russian, ukrainian, portuguese, french, german, polish, turkish,
    japanese, korean, arabic, hindi, indonesian, vietnamese, thai, dutch, czech, swedish,
};

template <>
struct RawEnumTraits<SupportedLanguage> {
    static constexpr std::array values{
        std::pair{SupportedLanguage::system, std::string_view("system")},
        std::pair{SupportedLanguage::english, std::string_view("en")},
        std::pair{SupportedLanguage::spanish, std::string_view("es")},
        std::pair{SupportedLanguage::italian, std::string_view("it")},
        std::pair{SupportedLanguage::russian, std::string_view("ru")},
        std::pair{SupportedLanguage::ukrainian, std::string_view("uk")},
        std::pair{SupportedLanguage::portuguese, std::string_view("pt-BR")},
        std::pair{SupportedLanguage::french, std::string_view("fr")},
        std::pair{SupportedLanguage::german, std::string_view("de")},
        std::pair{SupportedLanguage::polish, std::string_view("pl")},
        std::pair{SupportedLanguage::turkish, std::string_view("tr")},
        std::pair{SupportedLanguage::japanese, std::string_view("ja")},
        std::pair{SupportedLanguage::korean, std::string_view("ko")},
        std::pair{SupportedLanguage::arabic, std::string_view("ar")},
        std::pair{SupportedLanguage::hindi, std::string_view("hi")},
        std::pair{SupportedLanguage::indonesian, std::string_view("id")},
        std::pair{SupportedLanguage::vietnamese, std::string_view("vi")},
        std::pair{SupportedLanguage::thai, std::string_view("th")},
        std::pair{SupportedLanguage::dutch, std::string_view("nl")},
        std::pair{SupportedLanguage::czech, std::string_view("cs")},
        std::pair{SupportedLanguage::swedish, std::string_view("sv")},
    };
};

// The language's own name, shown untranslated ("Deutsch", "日本語").
std::string_view displayName(SupportedLanguage language);

// The languages every picker offers, in order: System, English, Spanish, Italian,
// Portuguese (Brazil), Russian, Ukrainian.
std::span<const SupportedLanguage> selectableLanguages();

// True for the languages a stored choice may keep across start-up (the first seven cases).
bool isSelectable(SupportedLanguage language);

} // namespace kelvora
