// Feeds arbitrary bytes, line by line, to the run-log sidecar reader, and every event it decodes
// to the run-text resolution (English and a translated locale), the line prefix and the encoder.
// Each may throw its own error types, nothing else; resolution must end quickly and within
// its length bound, however deep the nesting of texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "logs/RunLogEvent.h"
#include "support/KelvoraError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const auto line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        try {
            const auto event = kelvora::RunLogEvent::decode(line);
            if (!event) continue;
            (void)event->linePrefix();
            (void)event->jsonLine();
            for (const char* locale : {"en", "de"}) {
                // Resolution counts its output through the nesting and stops at 64 KiB.
                if (event->text.resolved(locale).size() > (std::size_t(1) << 20)) __builtin_trap();
            }
        } catch (const kelvora::KelvoraError&) {
        }
    }
    return 0;
}
