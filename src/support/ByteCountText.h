#pragma once

#include <cstdint>
#include <string>

namespace kelvora {

// A byte count for logs and audit lines in decimal units limited to bytes, KB and MB, as file
// sizes are usually shown: "Zero KB", "1 byte", "512 bytes", "2 KB" (whole kilobytes),
// "3.4 MB" (one decimal, none when it is 0), "1,234.5 MB" above a thousand.
std::string byteCountText(std::int64_t bytes);

} // namespace kelvora
