#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "support/Clock.h"
#include "support/KelvoraError.h"

namespace kelvora {

class MergedLogExporting;

// Exports the merged application log (bridge logs included) and copies it into a folder, by
// default the user's Downloads. Blocking: call it off the interface thread.
class ExportAppLogUseCase {
public:
    class ExportError : public KelvoraError {
    public:
        enum class Kind { exportFailed, noDestination };
        explicit ExportError(Kind kind);
        Kind kind() const { return kind_; }

    private:
        Kind kind_;
    };

    // `downloads` names the default destination (AppPaths::downloads when empty); none when
    // there is no folder to use.
    explicit ExportAppLogUseCase(MergedLogExporting& exporter,
                                 std::function<std::optional<std::filesystem::path>()> downloads = {});

    // The copied file, or none when there was nothing to merge. Never replaces a file: a taken
    // name gets " (2)", " (3)"… before its extension. The export's temporary folder is removed
    // on every path. Throws ExportError, or FileError when the folder or the copy fails.
    std::optional<std::filesystem::path> execute(std::optional<TimePoint> since,
                                                 const std::optional<std::filesystem::path>& destination);

    MergedLogExporting& exporter() const { return exporter_; }

private:
    MergedLogExporting& exporter_;
    std::function<std::optional<std::filesystem::path>()> downloads_;
};

} // namespace kelvora
