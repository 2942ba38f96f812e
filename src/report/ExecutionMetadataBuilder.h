#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/BrickTraceEntry.h"
#include "report/AnalysisSnapshotDTO.h"
#include "support/Clock.h"
#include "support/KelvoraError.h"
#include "support/Uuid.h"

namespace kelvora {

// The execution metadata document of a run: its step trace and screenshot analyses. Its
// bytes are fixed: compact JSON, keys sorted at every level, "/" escaped, dates in UTC with
// whole seconds and "Z", upper-case UUIDs.
class ExecutionMetadataBuilder {
public:
    struct Document {
        std::int64_t schemaVersion = 1;
        Uuid sessionId;
        TimePoint completedAt{};
        std::vector<AnalysisSnapshotDTO> analyses;
        std::vector<BrickTraceEntry> brickTrace;

        friend bool operator==(const Document&, const Document&) = default;
    };

    // A value that JSON cannot carry (a number that is not finite).
    class EncodingError : public KelvoraError {
    public:
        explicit EncodingError(std::string detail);
        const std::string& detail() const { return detail_; }

    private:
        std::string detail_;
    };

    static constexpr std::string_view fileName = "execution_metadata.json";
    static constexpr std::string_view uploadFileName = "execution_metadata.json.gz";

    ExecutionMetadataBuilder() = delete;

    static Document build(const Uuid& sessionId, TimePoint completedAt, std::vector<AnalysisSnapshotDTO> analyses,
                          std::vector<BrickTraceEntry> brickTrace);
    // Throws EncodingError.
    static std::string encode(const Document& document);
    // Throws DecodingError when the text is not JSON, a required key is missing or a value has
    // the wrong type. Missing stopped, skipped and deviceLost flags read false.
    static Document decode(std::string_view bytes);

    // The end-of-run writer: builds the document completed at the clock's now and replaces
    // "execution_metadata.json" in the session folder atomically. A failure is logged as a
    // warning and reported as false; it never stops the run.
    static bool writeAtRunEnd(const std::filesystem::path& sessionFolder, const Uuid& sessionId,
                              std::vector<AnalysisSnapshotDTO> analyses, std::vector<BrickTraceEntry> brickTrace,
                              const Clock& clock);
    // The document in the session folder, or nothing when it is missing or unreadable.
    static std::optional<Document> read(const std::filesystem::path& sessionFolder);
};

} // namespace kelvora
