// devices.list, testfiles.list, apps.list, scenario.list, scenario.get, device.checkRoot and
// authoring.guide: the read-only views of the catalog, the devices and the guide.
#include <exception>

#include "catalog/TestCaseJSONExport.h"
#include "connector/AuthoringGuide.h"
#include "connector/ConnectorDeviceCatalog.h"
#include "connector/ConnectorRootChecker.h"
#include "connector/methods/AppConnectorBackend.h"
#include "connector/methods/ConnectorMethodServices.h"
#include "connector/methods/ConnectorMethodSupport.h"
#include "connector/methods/ConnectorParams.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"

namespace kelvora {

namespace {

using Params = std::optional<JSONValue>;
using Code = std::int64_t;

// Runs a store read; a failure becomes "<method> failed: <description>".
template <class F>
auto storeRead(std::string_view method, F&& read) {
    try {
        return read();
    } catch (const std::exception& e) {
        failRequest(ConnectorErrorCode::internalError, std::string(method) + " failed: " + e.what());
    }
}

JSONValue deviceJSON(const ConnectorDevice& d) {
    return JSONValue::object({
        {"id", d.id},
        {"kind", d.kind},
        {"name", d.name},
        {"platform", d.platform},
        {"state", stringOrNull(d.state)},
        {"version", stringOrNull(d.version)},
        {"ready", d.ready},
        {"rootCapable", d.rootCapable ? JSONValue(*d.rootCapable) : JSONValue()},
        {"imageType", stringOrNull(d.imageType)},
    });
}

JSONValue testFileJSON(const TestFileInfo& f) {
    const auto platform = f.platformRaw && (*f.platformRaw == "iOS" || *f.platformRaw == "android")
                              ? JSONValue(*f.platformRaw)
                              : JSONValue();
    const auto branch = f.branchKindRaw && (*f.branchKindRaw == "working" || *f.branchKindRaw == "production")
                            ? JSONValue(*f.branchKindRaw)
                            : JSONValue();
    return JSONValue::object({
        {"fileId", f.id.toString()},
        {"appId", f.applicationId ? JSONValue(f.applicationId->toString()) : JSONValue()},
        {"fileName", f.fileName},
        {"platform", platform},
        {"origin", f.originRaw == "local" ? "local" : "cloud"},
        {"branchKind", branch},
        {"bundleIdentifier", stringOrNull(f.bundleIdentifier)},
        {"shortVersion", stringOrNull(f.shortVersion)},
        {"buildNumber", stringOrNull(f.buildNumber)},
        {"fileSizeBytes", f.fileSizeBytes},
        {"attached", f.localFilePath && !f.localFilePath->empty()},
        {"simulatorCompatible", f.isSimulatorCompatible ? JSONValue(*f.isSimulatorCompatible) : JSONValue()},
        {"createdAt", connectorDate(f.createdAt)},
    });
}

JSONValue applicationJSON(const TestedApplication& a) {
    return JSONValue::object({
        {"appId", a.id.toString()},
        {"name", a.appName},
        {"tag", nonEmptyOrNull(a.tag)},
        {"description", nonEmptyOrNull(a.appDescription)},
        {"registeredAt", connectorDate(a.registrationDate)},
    });
}

JSONValue scenarioSummaryJSON(const TestCase& c) {
    const auto decoded = ScriptStep::decodeSteps(c.testScript);
    return JSONValue::object({
        {"scenarioId", c.id.toString()},
        {"title", c.title},
        {"appId", c.applicationId ? JSONValue(c.applicationId->toString()) : JSONValue()},
        {"appName", nonEmptyOrNull(c.applicationName)},
        {"stepCount", decoded.steps.size()},
        {"status", c.statusRaw == "ready" ? "ready" : "draft"},
        {"updatedAt", connectorDate(c.updatedAt.value_or(c.createdAt))},
    });
}

template <class Record, class Encode>
JSONValue listOf(const std::vector<Record>& records, Encode encode) {
    JSONValue::Array out;
    out.reserve(records.size());
    for (const auto& r : records) out.push_back(encode(r));
    return JSONValue(std::move(out));
}

} // namespace

void registerCatalogReadMethods(AppConnectorBackend& backend, const ConnectorServicesPtr& services) {
    backend.registerHandler("devices.list", [services](AppConnectorBackend&, const Params&, std::stop_token stop) {
        return JSONValue::object({{"devices", listOf(services->deviceCatalog.devices(stop), deviceJSON)}});
    });

    backend.registerHandler("testfiles.list", [services](AppConnectorBackend&, const Params&, std::stop_token) {
        const auto files = storeRead("testfiles.list", [&] { return services->testFiles.fetchAll(false); });
        return JSONValue::object({{"files", listOf(files, testFileJSON)}});
    });

    backend.registerHandler("apps.list", [services](AppConnectorBackend&, const Params&, std::stop_token) {
        const auto apps = storeRead("apps.list", [&] { return services->applications.fetchAll(false); });
        return JSONValue::object({{"applications", listOf(apps, applicationJSON)}});
    });

    backend.registerHandler("scenario.list", [services](AppConnectorBackend&, const Params&, std::stop_token) {
        const auto cases = storeRead("scenario.list", [&] { return services->testCases.fetchAll(false); });
        return JSONValue::object({{"scenarios", listOf(cases, scenarioSummaryJSON)}});
    });

    backend.registerHandler("scenario.get", [services](AppConnectorBackend&, const Params& params, std::stop_token) {
        const ConnectorParams p(params);
        const Uuid id = p.requireUuid("id", "scenario.get");
        const auto found = storeRead("scenario.get", [&] { return services->testCases.fetch(id); });
        if (!found) failRequest(ConnectorErrorCode::notFound, "scenario " + *p.string("id") + " not found");
        const auto steps = ScriptStep::decodeSteps(found->testScript).steps;
        const std::string document = exportTestCaseJSON(found->title, found->testDescription, steps);
        auto value = JSONValue::parse(document);
        return JSONValue::object({
            {"scenarioId", found->id.toString()},
            {"title", found->title},
            {"scenario", value ? std::move(*value) : JSONValue(document)},
        });
    });

    backend.registerHandler("device.checkRoot",
                            [services](AppConnectorBackend&, const Params& params, std::stop_token stop) {
        const auto deviceId = ConnectorParams(params).string("deviceId");
        if (!deviceId || deviceId->empty())
            failRequest(ConnectorErrorCode::invalidParams, "device.checkRoot requires a 'deviceId'");
        const auto check = services->rootChecker.checkRoot(*deviceId, stop);
        return JSONValue::object({
            {"deviceId", check.deviceId},
            {"rootCapable", check.rootCapable ? JSONValue(*check.rootCapable) : JSONValue()},
            {"source", toRaw(check.source)},
            {"detail", stringOrNull(check.detail)},
        });
    });

    backend.registerHandler("authoring.guide", [](AppConnectorBackend& b, const Params& params, std::stop_token) {
        const auto guide = b.hooks.authoringGuideProvider ? b.hooks.authoringGuideProvider()
                                                          : loadAuthoringGuideResource();
        if (!guide || guide->empty())
            failRequest(ConnectorErrorCode::notFound, "authoring guide (bundled spec unavailable) not found");
        const auto requested = ConnectorParams(params).string("section");
        const std::string section = requested && !requested->empty() ? *requested : "all";
        std::string text = modeGatePrefix(section).value_or("");
        text += guideSection(requested, *guide);
        return JSONValue::object({{"guide", std::move(text)}, {"section", section}, {"format", "markdown"}});
    });
}

} // namespace kelvora
