#pragma once

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/Clock.h"
#include "support/KelvoraError.h"

namespace kelvora {

// Copies a window of a logcat capture into a new file, cut at line bounds. The source is
// read in 64 KiB pieces and never held whole.
class TrimLogcatUseCase {
public:
    // Which window of the capture is kept. Byte counts below 0 count as 0.
    struct Strategy {
        enum class Kind { keepFirst, keepLast, keepAround };

        Kind kind = Kind::keepFirst;
        std::int64_t bytes = 0;          // keepFirst, keepLast
        TimePoint timestamp{};           // keepAround
        std::int64_t halfWindowBytes = 0; // keepAround

        // About the first `bytes` bytes: the line holding byte `bytes` is completed.
        static Strategy keepFirst(std::int64_t bytes);
        // At most the last `bytes` bytes, from the first whole line after the cut.
        static Strategy keepLast(std::int64_t bytes);
        // About `halfWindowBytes` on each side of the first line logged at or after
        // `timestamp` (the middle of the file when no line is).
        static Strategy keepAround(TimePoint timestamp, std::int64_t halfWindowBytes);

        // "first", "last" or "around".
        std::string_view label() const;
        // "keepLast(bytes: 100)", "keepAround(timestamp: 2025-03-14T09:26:53Z, halfWindowBytes: 10)".
        std::string description() const;

        friend bool operator==(const Strategy& a, const Strategy& b);
    };

    struct TrimResult {
        std::int64_t originalSizeBytes = 0;
        std::int64_t trimmedSizeBytes = 0;
        std::string strategyLabel;
        TimePoint trimmedAt{};

        friend bool operator==(const TrimResult&, const TrimResult&) = default;
    };

    class TrimError : public KelvoraError {
    public:
        enum class Case { cannotOpen, ioError };
        explicit TrimError(Case c);
        Case kind() const { return case_; }

    private:
        Case case_;
    };

    static constexpr std::size_t chunkSize = 65536;

    TrimLogcatUseCase() = delete;

    // Blocking; replaces the destination. Throws std::filesystem::filesystem_error when the
    // source's size cannot be read, TrimError cannotOpen when either file cannot be opened
    // for the copy (the destination is then empty) and FileError when a write fails. The
    // timestamps "MM-dd HH:mm:ss.SSS" of the lines are read in the year of `now`, in the
    // machine's zone.
    static TrimResult trim(const std::filesystem::path& source, const std::filesystem::path& destination,
                           const Strategy& strategy, TimePoint now);
};

// Hashes alike when equal.
struct TrimStrategyHash {
    std::size_t operator()(const TrimLogcatUseCase::Strategy& s) const noexcept;
};

} // namespace kelvora
