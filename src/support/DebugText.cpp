/*
 * Builds the quoted text byte by byte, so UTF-8 sequences pass through unchanged.
 */
#include "support/DebugText.h"

namespace kelvora::text {

std::string debugQuoted(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\0': out += "\\0"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\'': out += "\\'"; break;
        case '\\': out += "\\\\"; break;
        default: {
            // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then count as below
            // 0x20.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\u{";
                if (byte >= 0x10) out += hex[byte >> 4];
                out += hex[byte & 0xF];
                out += '}';
            } else {
                out += c;
            }
        }
        }
    }
    return out + "\"";
}

} // namespace kelvora::text
