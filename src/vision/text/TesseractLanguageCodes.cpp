/*
 * Translates between language codes such as "fr-FR" and Tesseract's names such as "fra", and
 * builds the "+" joined list the engine is started with. Both directions search one fixed table in
 * order, and the list builder goes through `toTesseract` for each requested code.
 */
#include "vision/text/TesseractLanguageCodes.h"

#include <algorithm>

#include "support/Text.h"

namespace kelvora {
namespace {

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    // `std::tolower` is undefined for negative values, hence the `unsigned char`.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string baseOf(const std::string& lowered) {
    const auto dash = lowered.find('-');
    return dash == std::string::npos ? lowered : lowered.substr(0, dash);
}

} // namespace

// Order matters here: where entries share a base, as the two "zh" ones do, the first answers for
// the bare base.
const std::vector<TesseractLanguageCodes::Entry>& TesseractLanguageCodes::table() {
    static const std::vector<Entry> entries = {
        {"en-US", "eng"},   {"fr-FR", "fra"},   {"it-IT", "ita"},   {"de-DE", "deu"}, {"es-ES", "spa"},
        {"pt-BR", "por"},   {"zh-Hans", "chi_sim"}, {"zh-Hant", "chi_tra"}, {"ko-KR", "kor"}, {"ja-JP", "jpn"},
        {"ru-RU", "rus"},   {"uk-UA", "ukr"},   {"th-TH", "tha"},   {"ar-SA", "ara"}, {"he-IL", "heb"},
        {"el-GR", "ell"},
    };
    return entries;
}

std::optional<std::string> TesseractLanguageCodes::toTesseract(std::string_view code) {
    const std::string c = lowerAscii(text::trimWhitespaceAndNewlines(code));
    if (c.empty()) return std::nullopt;
    // The whole table is tried for a full match before any base is compared; otherwise "zh-Hant"
    // would stop at "chi_sim".
    for (const auto& e : table())
        if (lowerAscii(e.code) == c || e.tesseract == c) return std::string(e.tesseract);
    // A region not in the table falls back on its language: "pt-PT" has the base "pt" and gives
    // "por".
    const std::string base = baseOf(c);
    for (const auto& e : table())
        if (baseOf(lowerAscii(e.code)) == base) return std::string(e.tesseract);
    return std::nullopt;
}

// The name must match exactly, case included; nothing is trimmed or lowered here.
std::optional<std::string> TesseractLanguageCodes::fromTesseract(std::string_view tesseract) {
    for (const auto& e : table())
        if (e.tesseract == tesseract) return std::string(e.code);
    return std::nullopt;
}

// For "en-US", "fr-FR", "fr-CA" and "ja" with "eng" and "fra" installed, the result is "fra+eng":
// the second French code is a duplicate and "jpn" is not installed.
std::string TesseractLanguageCodes::languageString(const std::vector<std::string>& codes,
                                                   const std::vector<std::string>& installed) {
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (std::find(installed.begin(), installed.end(), name) == installed.end()) return;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    // The request's own languages lead: the engine reads other scripts as noise after English.
    for (const auto& code : codes)
        if (auto name = toTesseract(code); name && *name != "eng") add(*name);
    // English goes in last whatever was asked for and without a look at `installed`, so the result
    // is never empty.
    names.push_back("eng");
    std::string joined;
    for (const auto& n : names) joined += (joined.empty() ? "" : "+") + n;
    return joined;
}

} // namespace kelvora
