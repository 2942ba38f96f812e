#include "report/HTMLReport.h"

#include <algorithm>

#include <fmt/format.h>

#include "report/LogTimestamps.h"
#include "report/SessionReportRenderer.h"
#include "report/SessionRunSummary.h"
#include "support/AppLogger.h"
#include "support/FileUtil.h"
#include "support/Text.h"

namespace kelvora {

namespace {

const AppLogger& logger() {
    static const AppLogger log("HTMLReport");
    return log;
}

std::optional<std::vector<BrickTraceEntry>> traceOrNone(const std::vector<BrickTraceEntry>& trace) {
    if (trace.empty()) return std::nullopt;
    return trace;
}

} // namespace

std::vector<std::string> listReportImageFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return names;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return {};
        // A link could lead out of the folder; the report refers only to what lies in it.
        if (it->is_symlink(ec) || ec) continue;
        std::string name = it->path().filename().string();
        if (!text::isValidUtf8(name) || !ReportLogParser::hasImageExtension(name)) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string reportElapsedText(const TestSession& session, std::optional<TimePoint> finishedAt, TimePoint now) {
    if (!session.startedAt) return "N/A";
    const TimePoint end = finishedAt ? *finishedAt : now;
    // A finish recorded before the start (a clock set back) reads as no time, not "-1:…".
    const auto seconds =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(end - *session.startedAt).count());
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

std::string reportAvdLogFileName(const std::filesystem::path& folder, const std::filesystem::path& logFile) {
    std::error_code ec;
    if (std::filesystem::exists(folder / ReportLogcatExcerpt::captureFileName, ec))
        return std::string(ReportLogcatExcerpt::captureFileName);
    return logFile.filename().string();
}

ReportContext HTMLReport::buildContext(const TestSession& session, const std::filesystem::path& folder,
                                       const std::filesystem::path& logFile, std::vector<AnalysisSnapshot> analyses,
                                       const std::vector<BrickTraceEntry>& trace, const Options& options) {
    const ReportEnvironment env = options.environment.resolved();
    const std::string locale = options.locale ? *options.locale : env.locale;
    const LogTimestamps timestamps(env.timeZoneId);

    ReportContext context;
    context.session = session;
    context.logEntries = ReportLogParser::parseEntries(logFile, locale, &timestamps);
    context.imageFileNames = listReportImageFiles(folder);
    context.finishedAt = options.finishedAt ? options.finishedAt : session.finishedAt;
    context.elapsed = reportElapsedText(session, context.finishedAt, env.clock->now());
    context.avdLogPath = reportAvdLogFileName(folder, logFile);

    const std::vector<ScriptStep> script =
        options.scriptSteps.empty() ? ScriptStep::parseScript(session.testCaseSnapshot).steps : options.scriptSteps;
    const auto summary =
        SessionRunSummary::load(logFile, folder, session.testCaseSnapshot, session.scriptSucceeded, traceOrNone(trace));
    const auto planned = script.empty() ? std::nullopt : std::optional<std::int64_t>(script.size());
    context.verdict = ReportVerdict::derive(session.status(), session.scriptSucceeded, summary, planned);
    context.runModel = ReportRunModel::build(context.logEntries, trace, script, context.imageFileNames,
                                             session.startedAt, locale, &timestamps);
    context.logcatExcerpt = ReportLogcatExcerpt::build(folder, context.verdict, context.runModel.steps, timestamps);
    context.screenshotAnalyses = std::move(analyses);
    return context;
}

std::optional<std::filesystem::path> HTMLReport::generate(const TestSession& session, const std::filesystem::path& folder,
                                                          const std::filesystem::path& logFile,
                                                          const std::vector<AnalysisSnapshot>& analyses,
                                                          const std::vector<BrickTraceEntry>& trace,
                                                          const Options& options) {
    try {
        logger().info("📄 generate() — session=" + session.id.toString());
        const auto target = folder / fileName;
        const ReportContext context = buildContext(session, folder, logFile, analyses, trace, options);
        const std::string html = renderSessionReportHTML(context, options.environment);
        writeFileAtomically(target, html);
        logger().info("📄 Report written → " + target.filename().string());
        return target;
    } catch (const std::exception& e) {
        logger().error(std::string("📄 Failed to write report: ") + e.what());
    } catch (...) {
        logger().error("📄 Failed to write report: unknown error");
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> HTMLReport::generate(const TestSession& session, const std::filesystem::path& folder,
                                                          const std::filesystem::path& logFile,
                                                          const std::vector<ScreenshotAnalysis>& analyses,
                                                          const std::vector<BrickTraceEntry>& trace,
                                                          const Options& options) {
    std::vector<AnalysisSnapshot> snapshots;
    try {
        snapshots.reserve(analyses.size());
        for (const auto& analysis : analyses) snapshots.push_back(AnalysisSnapshot::from(analysis));
    } catch (const std::exception& e) {
        logger().error(std::string("📄 Failed to write report: ") + e.what());
        return std::nullopt;
    }
    return generate(session, folder, logFile, snapshots, trace, options);
}

} // namespace kelvora
