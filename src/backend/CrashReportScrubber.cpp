/*
 * Masks secrets in JSON by walking the value recursively and rewriting it in place. The event and
 * breadcrumb hooks take their argument by value, run that one walk and return the result. Both
 * hooks travel as plain function pointers in the options that start the reporter.
 */
#include "backend/CrashReportScrubber.h"

#include <nlohmann/json.hpp>

#include "backend/HTTPRequestDecorator.h"
#include "config/AppEnvironment.h"
#include "support/Text.h"

namespace kelvora {

const std::set<std::string>& CrashReportScrubber::sensitiveKeys() {
    static const std::set<std::string> keys = [] {
        // Entries must be lower case, because the walk lower-cases a key before looking it up;
        // "accessToken" is therefore stored as "accesstoken".
        std::set<std::string> k{"email", "code", "rfc", "turnstile_token", "google_id_token", "password"};
        // The token keys the HTTP log hides are just as secret here.
        for (const auto key : HTTPRequestDecorator::sensitiveBodyKeys) k.insert(text::lowercased(key));
        return k;
    }();
    return keys;
}

void CrashReportScrubber::redactSensitiveValues(nlohmann::json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (sensitiveKeys().count(text::lowercased(it.key()))) {
                // The whole value is replaced, even an object, array or number, so nothing beneath
                // it needs a visit.
                it.value() = replacement;
            } else {
                redactSensitiveValues(it.value());
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) redactSensitiveValues(element);
    } else if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // The body redactor matches quoted key names only, so text without a quote is skipped. It
        // returns a new string before the assignment overwrites the one that `text` refers to.
        if (text.find('"') != std::string::npos) value = HTTPRequestDecorator::redactBody(text);
    }
}

nlohmann::json CrashReportScrubber::scrubEvent(nlohmann::json event) {
    redactSensitiveValues(event);
    return event;
}

nlohmann::json CrashReportScrubber::scrubBreadcrumb(nlohmann::json breadcrumb) {
    redactSensitiveValues(breadcrumb);
    return breadcrumb;
}

CrashReporterOptions configureCrashReporterOptions(const std::string& address, const AppEnvironment& environment) {
    CrashReporterOptions options;
    options.destination = address;
    options.environmentName = environment.channel;
    options.tracesSampleRate = 0;
    options.beforeSend = &CrashReportScrubber::scrubEvent;
    options.beforeBreadcrumb = &CrashReportScrubber::scrubBreadcrumb;
    return options;
}

std::unique_ptr<CrashReporter> CrashReporter::makeDefault(const AppEnvironment& environment) {
    auto reporter = std::make_unique<NullCrashReporter>();
    // An absent address and an empty one are treated alike: the reporter is returned without being
    // started.
    if (environment.crashReporterDSN && !environment.crashReporterDSN->empty())
        reporter->start(configureCrashReporterOptions(*environment.crashReporterDSN, environment));
    return reporter;
}

} // namespace kelvora
