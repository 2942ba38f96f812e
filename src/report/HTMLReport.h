#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "domain/script/BrickTraceEntry.h"
#include "domain/script/ScriptStep.h"
#include "report/ReportContext.h"

namespace kelvora {

// Writes a session's report.html, rebuilt whole from the session record and the folder's
// current contents every time.
class HTMLReport {
public:
    struct Options {
        std::optional<std::string> locale;    // run texts' language; the current locale when absent
        std::optional<TimePoint> finishedAt;  // takes precedence over the session's own
        std::vector<ScriptStep> scriptSteps;  // used when not empty, else the session's snapshot
        ReportEnvironment environment;        // clock, zone and version text of the rendering
    };

    static constexpr std::string_view fileName = "report.html";

    HTMLReport() = delete;

    // Renders and writes `folder`/report.html atomically; the path written, or nothing when the
    // write failed. Runs on the caller's thread and never throws.
    static std::optional<std::filesystem::path> generate(const TestSession& session, const std::filesystem::path& folder,
                                                         const std::filesystem::path& logFile,
                                                         const std::vector<AnalysisSnapshot>& analyses,
                                                         const std::vector<BrickTraceEntry>& trace,
                                                         const Options& options = {});
    static std::optional<std::filesystem::path> generate(const TestSession& session, const std::filesystem::path& folder,
                                                         const std::filesystem::path& logFile,
                                                         const std::vector<ScreenshotAnalysis>& analyses,
                                                         const std::vector<BrickTraceEntry>& trace,
                                                         const Options& options = {});

    // The context generate renders (exposed for the callers that render without writing).
    static ReportContext buildContext(const TestSession& session, const std::filesystem::path& folder,
                                      const std::filesystem::path& logFile, std::vector<AnalysisSnapshot> analyses,
                                      const std::vector<BrickTraceEntry>& trace, const Options& options);
};

// Image files directly in the folder (png, jpg, jpeg, gif, webp in any case), in code-point
// order. Symbolic links and names that are not UTF-8 are left out.
std::vector<std::string> listReportImageFiles(const std::filesystem::path& folder);
// "hh:mm:ss" from the start to the finish (or `now`); "N/A" for a session that never started.
std::string reportElapsedText(const TestSession& session, std::optional<TimePoint> finishedAt, TimePoint now);
// "avd_logcat.log" when the folder holds one, else the session log's own name.
std::string reportAvdLogFileName(const std::filesystem::path& folder, const std::filesystem::path& logFile);

} // namespace kelvora
