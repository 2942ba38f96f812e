/*
 * Works on a copy, so the caller's environment stays as it was; a version text that is present but
 * empty counts as set and is kept.
 */
#include "report/ReportContext.h"

#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "support/DateTime.h"

namespace kelvora {

ReportEnvironment ReportEnvironment::resolved() const {
    ReportEnvironment out = *this;
    if (!out.clock) out.clock = &Clock::system();
    if (out.timeZoneId.empty()) out.timeZoneId = currentTimeZoneId();
    if (out.locale.empty()) out.locale = RunText::currentLocale();
    if (!out.versionText) out.versionText = SessionLogService::appVersionText();
    return out;
}

} // namespace kelvora
