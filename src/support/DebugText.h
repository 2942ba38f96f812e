#pragma once

#include <string>
#include <string_view>

namespace kelvora::text {

// The text as a quoted literal for debug forms of values: quotes, backslashes and control
// characters escaped ("\n", "\u{1b}").
std::string debugQuoted(std::string_view s);

} // namespace kelvora::text
