#include "domain/SessionTag.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "support/Text.h"

namespace kelvora {

SessionTag::SessionTag(Uuid id_, Uuid orgId_, std::string name_, std::string color_,
                       std::optional<std::string> createdBy_, TimePoint createdAt_, TimePoint updatedAt_)
    : id(id_), orgId(orgId_), name(std::move(name_)), color(std::move(color_)), createdBy(std::move(createdBy_)),
      createdAt(createdAt_), updatedAt(updatedAt_) {}

std::string SessionTag::normalize(const std::optional<std::string_view>& input) {
    if (!input || input->empty()) return {};
    const std::string folded = text::foldDiacritics(text::lowercased(text::nfc(*input)));
    std::string out;
    std::string word;
    const auto* p = reinterpret_cast<const uint8_t*>(folded.data());
    const auto len = static_cast<int32_t>(folded.size());
    int32_t i = 0;
    auto flush = [&] {
        if (word.empty()) return;
        if (!out.empty()) out += ' ';
        out += word;
        word.clear();
    };
    while (i < len) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(p, i, len, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            flush();
        } else {
            word.append(folded, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        }
    }
    flush();
    return out;
}

std::optional<std::array<std::uint8_t, 3>> SessionTag::rgb(std::string_view color) {
    auto trimmable = [](char c) { return c == '#' || c == ' ' || c == '\t'; };
    while (!color.empty() && trimmable(color.front())) color.remove_prefix(1);
    while (!color.empty() && trimmable(color.back())) color.remove_suffix(1);
    if (color.size() != 6) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : color) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(v);
    }
    return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(value >> 16 & 0xFF),
                                       static_cast<std::uint8_t>(value >> 8 & 0xFF),
                                       static_cast<std::uint8_t>(value & 0xFF)};
}

} // namespace kelvora
