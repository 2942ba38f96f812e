#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kelvora {

struct AppEnvironment;

// Removes secrets from what a crash reporter would send. Pure functions over JSON: an event
// ({"message", "extra", "exception", "contexts", ...}) or a breadcrumb ({"message", "data"}).
// Every object at any depth is scrubbed: the value of a sensitive key (whole key, letter case
// ignored) becomes "<redacted>", and every string passes through the HTTP body redactor so a
// token inside a message is hidden too. Nothing is ever dropped.
class CrashReportScrubber {
public:
    CrashReportScrubber() = delete;

    static const std::set<std::string>& sensitiveKeys();
    static constexpr const char* replacement = "<redacted>";

    static nlohmann::json scrubEvent(nlohmann::json event);
    static nlohmann::json scrubBreadcrumb(nlohmann::json breadcrumb);
    // The shared worker: scrubs `value` in place, at every depth.
    static void redactSensitiveValues(nlohmann::json& value);
};

// What a crash reporting client is started with.
struct CrashReporterOptions {
    std::string destination;
    std::string environmentName;
    double tracesSampleRate = 0;
    nlohmann::json (*beforeSend)(nlohmann::json) = nullptr;
    nlohmann::json (*beforeBreadcrumb)(nlohmann::json) = nullptr;
};

// Destination, the channel as environment name, no performance traces, the two scrubbing hooks.
CrashReporterOptions configureCrashReporterOptions(const std::string& address, const AppEnvironment& environment);

// A crash and error reporting client. No client is packaged: the default reports nothing.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual void start(const CrashReporterOptions& options) = 0;
    virtual void captureEvent(const nlohmann::json& event) = 0;
    virtual void addBreadcrumb(const nlohmann::json& breadcrumb) = 0;

    // The process's reporter: started only when the environment names a crash-reporter
    // address; with none packaged, a reporter that does nothing.
    static std::unique_ptr<CrashReporter> makeDefault(const AppEnvironment& environment);
};

class NullCrashReporter final : public CrashReporter {
public:
    void start(const CrashReporterOptions&) override {}
    void captureEvent(const nlohmann::json&) override {}
    void addBreadcrumb(const nlohmann::json&) override {}
};

} // namespace kelvora
