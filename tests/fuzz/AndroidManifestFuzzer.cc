// Feeds arbitrary bytes to the binary manifest parser: it may throw its own error type,
// nothing else, and must never read outside the buffer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "devices/android/packages/AndroidBinaryXMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)kelvora::AndroidBinaryXMLParser::parse(
            std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const kelvora::AndroidBinaryXMLParseError&) {
    }
    return 0;
}
