#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// Maps the language codes the rest of the system speaks ("en-US", "ru-RU", "zh-Hans") to the
// names of Tesseract's trained data ("eng", "rus", "chi_sim") and back.
class TesseractLanguageCodes {
public:
    struct Entry {
        const char* code;       // the system's form
        const char* tesseract;  // Tesseract's
    };

    // Every known pair, in the order the supported-language list reports them.
    static const std::vector<Entry>& table();

    // "en-US", "EN-us", "en" or "eng" give "eng"; a code of a known base ("ru-UA") gives that
    // base's data ("rus"); an unknown code gives nothing.
    static std::optional<std::string> toTesseract(std::string_view code);
    // "eng" gives "en-US"; unknown names give nothing.
    static std::optional<std::string> fromTesseract(std::string_view tesseract);

    // The Tesseract language string ("rus+eng") for a list of codes in priority order: known,
    // installed languages only, no repeats, English always included (last unless asked for
    // earlier). `installed` holds Tesseract names.
    static std::string languageString(const std::vector<std::string>& codes, const std::vector<std::string>& installed);
};

} // namespace kelvora
