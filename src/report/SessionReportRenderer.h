#pragma once

#include <string>

#include "report/ReportContext.h"

namespace kelvora {

// The whole report.html of a context. Reads nothing but the context and the environment (the
// clock for the "Generated" time, the zone and locale of the dates, the version text).
std::string renderSessionReportHTML(const ReportContext& context, const ReportEnvironment& environment = {});

// The device card of the session's platform.
std::string renderDeviceCard(const TestSession& session);
// "1080 × 2400", or "—" when a side is missing.
std::string reportScreenText(const TestSession& session);

// The report's style sheet: 57 rules, one per line.
const std::string& reportStyleSheet();

} // namespace kelvora
