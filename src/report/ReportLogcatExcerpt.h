#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportRunModel.h"
#include "report/ReportVerdict.h"
#include "support/Clock.h"

namespace kelvora {

class LogTimestamps;

// The slice of the device log capture shown in the failure card.
struct ReportLogcatExcerpt {
    std::vector<std::string> lines; // as in the file, untrimmed
    // Whole seconds from the capture's last dated line to the anchor, when no line reaches it.
    std::optional<std::int64_t> endedEarlyBySeconds;
    std::string fileName;

    static constexpr std::string_view captureFileName = "avd_logcat.log";
    static constexpr std::size_t contextLines = 20;
    static constexpr std::size_t tailLines = 40;

    // Failed and interrupted runs only, anchored at the end of the last failed (else last
    // reached) step.
    static std::optional<ReportLogcatExcerpt> build(const std::filesystem::path& folder, const ReportVerdict& verdict,
                                                    const std::vector<ReportStep>& steps, const LogTimestamps& timestamps);
    // Streams the capture (which may be hundreds of megabytes) holding only the lines it may
    // show. Nothing for a missing, unreadable or non-UTF-8 capture, or one of blank lines only.
    static std::optional<ReportLogcatExcerpt> extract(const std::filesystem::path& capture, TimePoint anchor,
                                                      std::size_t context, std::size_t tail,
                                                      const LogTimestamps& timestamps);

    friend bool operator==(const ReportLogcatExcerpt&, const ReportLogcatExcerpt&) = default;
};

// The date of a line starting "MM-dd HH:mm:ss.SSS", in the anchor's year, or the year before
// when that would lie more than 180 days after the anchor.
std::optional<TimePoint> logcatLineTimestamp(std::string_view line, TimePoint anchor, const LogTimestamps& timestamps);

} // namespace kelvora
