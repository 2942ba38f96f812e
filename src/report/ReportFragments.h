#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportContext.h"

namespace kelvora {

// Image name to its analysis; of two analyses of one image the later one.
using AnalysisIndex = std::map<std::string, const AnalysisSnapshot*, std::less<>>;

AnalysisIndex indexAnalyses(const std::vector<AnalysisSnapshot>& analyses);

// The variable pieces of report.html: the steps card, the failure card and the execution
// log's rows. Every value from outside is escaped; links carry only names of the folder.
std::string renderStepsCard(const ReportRunModel& model, std::string_view rows);
std::string renderStepRows(const std::vector<ReportStep>& steps, const AnalysisIndex& analyses);
std::string renderThumbnails(const std::vector<std::string>& names, const AnalysisIndex& analyses);
std::string thumbnailCaption(std::string_view name, const AnalysisIndex& analyses);
std::string renderFailureCard(const ReportVerdict& verdict, const std::vector<ReportStep>& steps,
                              const std::optional<ReportLogcatExcerpt>& excerpt);
std::vector<std::string> failureFrameNames(const ReportStep& step);
// `locale` resolves the generic caveat text.
std::string renderLogRows(const std::vector<ReportLogParser::LogEntry>& entries,
                          const std::vector<std::string>& imageFileNames, std::string_view locale);
std::optional<std::string_view> legacyLogRowClass(std::string_view message);

// "42 s", or "42 s (12.5 s paused)".
std::string stepDurationText(const ReportStep& step);

} // namespace kelvora
