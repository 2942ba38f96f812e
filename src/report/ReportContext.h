#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/ScreenshotAnalysis.h"
#include "domain/TestSession.h"
#include "report/ReportLogParser.h"
#include "report/ReportLogcatExcerpt.h"
#include "report/ReportRunModel.h"
#include "report/ReportVerdict.h"
#include "support/Clock.h"

namespace kelvora {

// A plain copy of one stored screenshot analysis, so rendering needs no store.
struct AnalysisSnapshot {
    std::string imageName;
    std::string analysisResultMessage;
    bool analysisSuccess = false;
    TimePoint screenshotTakenAt{};
    std::optional<TimePoint> analysisDoneAt;
    std::optional<std::string> analysisError;
    std::optional<std::string> comment; // the analysis prompt

    static AnalysisSnapshot from(const ScreenshotAnalysis& analysis) {
        return {analysis.imageName,        analysis.analysisResultMessage, analysis.analysisSuccess,
                analysis.screenshotTakenAt, analysis.analysisDoneAt,        analysis.analysisError,
                analysis.analysisPrompt};
    }

    friend bool operator==(const AnalysisSnapshot&, const AnalysisSnapshot&) = default;
};

// Everything one report is rendered from.
struct ReportContext {
    TestSession session;
    std::vector<ReportLogParser::LogEntry> logEntries;
    std::vector<std::string> imageFileNames; // directly in the session folder
    std::string avdLogPath;                  // a bare file name next to the report
    std::string elapsed;
    std::vector<AnalysisSnapshot> screenshotAnalyses;
    ReportVerdict verdict;
    ReportRunModel runModel;
    std::optional<ReportLogcatExcerpt> logcatExcerpt;
    std::optional<TimePoint> finishedAt;
};

// What a rendering reads besides the context, injected so that output is reproducible.
struct ReportEnvironment {
    const Clock* clock = nullptr; // the system clock when null
    std::string timeZoneId;       // the machine's zone when empty
    std::string locale;           // the current locale when empty
    std::optional<std::string> versionText; // the application's version text when absent

    // Every empty field filled with the machine's value.
    ReportEnvironment resolved() const;
};

} // namespace kelvora
