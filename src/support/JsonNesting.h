#pragma once

#include <string_view>

namespace kelvora {

// One pass over the bytes of a JSON text, strings skipped: true once more than `limit` arrays
// and objects are open. Run before parsing a text from outside, so a deep one never builds a tree
// (nor a deep recursion in the parser).
bool jsonNestsDeeperThan(std::string_view text, int limit);

} // namespace kelvora
