#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "report/ReportContext.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

class SessionFolderMaterializing;

// Copies a session's folder (its own, else a materialized one) with its manifest into a new
// folder "klvr-session-<ID>" (" (n)" added while the name is taken) under a destination,
// the Downloads folder by default, and renders the copy's report again in a language when
// one is asked for. Links in the folder are copied as links, never followed. Blocking.
class ExportSessionFolderUseCase {
public:
    class ExportError : public KelvoraError {
    public:
        enum class Case { noDestination };
        static ExportError noDestination() { return ExportError("Could not determine an export destination."); }
        Case kind() const { return Case::noDestination; }

    private:
        using KelvoraError::KelvoraError;
    };

    // Writes the manifest into the folder; `knownChecksums` (file name -> SHA-256) spares it
    // hashing the files the copy has already read.
    using ManifestWriter = std::function<void(const TestSession&, const std::filesystem::path&,
                                              const std::optional<std::vector<ScreenshotAnalysis>>&,
                                              const std::map<std::string, std::string>* knownChecksums)>;

    struct Configuration {
        SessionFolderMaterializing& materialize;
        ManifestWriter writeManifest;
        // The session's stored analyses, oldest first; empty when the read fails.
        std::function<std::vector<ScreenshotAnalysis>(const Uuid&)> analysesForSession;
        // The user's Downloads folder; empty when there is none. The XDG one by default.
        std::function<std::filesystem::path()> downloadsDirectory;
        ReportEnvironment reportEnvironment;
        AppLogger logger{"ExportSessionFolder"};
    };

    static constexpr std::string_view folderPrefix = "klvr-session-";

    explicit ExportSessionFolderUseCase(Configuration configuration);

    // The exported folder. Throws ExportError::noDestination, the materializer's errors
    // unchanged, and FileError when the copy fails (the partly filled target stays).
    std::filesystem::path execute(const TestSession& session, const std::optional<std::filesystem::path>& destination,
                                  const std::optional<std::string>& locale, std::stop_token stop = {});

    // The XDG Downloads folder, else "Downloads" in the home folder; empty without a home.
    static std::filesystem::path defaultDestination(const std::function<std::filesystem::path()>& downloads);
    // Copies every entry of `source` (hidden ones included) into `target`, created with its
    // parents, replacing what is there. Throws FileError at the first failure. With `checksums`,
    // each regular file at the top is hashed in the read that copies it, and entries named
    // `skip` are left out.
    static void copyContents(const std::filesystem::path& source, const std::filesystem::path& target,
                             std::map<std::string, std::string>* checksums = nullptr, std::string_view skip = {});

private:
    void reRenderReport(const TestSession& session, const std::filesystem::path& exportedFolder,
                        const std::optional<std::vector<ScreenshotAnalysis>>& analyses, const std::string& locale);

    Configuration config_;
};

} // namespace kelvora
