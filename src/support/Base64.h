#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Standard Base64 (RFC 4648, "+/" and "=" padding), no line breaks.
std::string base64Encode(std::string_view bytes);
// Strict: the length a multiple of 4, padding only at the end, no other character; else nothing.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace kelvora
