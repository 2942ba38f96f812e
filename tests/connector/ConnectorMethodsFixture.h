#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/CatalogTestSupport.h"
#include "connector/ConnectorDeviceCatalog.h"
#include "connector/ConnectorLogReader.h"
#include "connector/ConnectorRootChecker.h"
#include "connector/methods/AppConnectorBackend.h"
#include "connector/methods/ConnectorMethodServices.h"
#include "persistence/TestSessionRepository.h"

namespace kelvora::testing {

class ListedDevices final : public ConnectorDeviceCatalog {
public:
    std::vector<ConnectorDevice> list;
    std::vector<ConnectorDevice> devices(std::stop_token) override { return list; }
};

class AnsweringRootChecker final : public ConnectorRootChecker {
public:
    std::vector<std::string> asked;
    ConnectorRootCheck checkRoot(const std::string& deviceId, std::stop_token) override {
        asked.push_back(deviceId);
        return {deviceId, true, ConnectorRootCheck::Source::probe, "userdebug"};
    }
};

// Answers readAppLog with fixed lines and records what it was asked.
class ScriptedLogReader final : public ConnectorLogReader {
public:
    std::vector<std::string> lines;
    std::vector<std::pair<std::optional<TimePoint>, std::int64_t>> appLogCalls;
    std::vector<std::string> readAppLog(std::optional<TimePoint> since, std::int64_t maxLines,
                                        std::stop_token) override {
        appLogCalls.emplace_back(since, maxLines);
        return lines;
    }
    std::vector<std::string> tailFile(const std::string&, std::int64_t) override { return lines; }
};

// A backend with the catalog's store, fake devices, root checker and log reader, and the
// read and authoring methods registered; every scope granted.
class ConnectorMethodsTest : public CatalogTest {
public:
    ConnectorMethodsTest();

    // The result of the method, failing the test on an error.
    JSONValue call(const std::string& method, const std::optional<std::string>& paramsJson = std::nullopt);
    // The code and message of the error the method answers ({0, ""} when it succeeds).
    std::pair<std::int64_t, std::string> failure(const std::string& method,
                                                 const std::optional<std::string>& paramsJson = std::nullopt);
    // A JSON text of the value (compact, members in key order).
    static std::string text(const JSONValue& value);
    // The id in lower case, as a client may send it.
    static std::string lowercased(const Uuid& id);

    TestSessionRepository sessions{store, clock};
    ListedDevices devices;
    AnsweringRootChecker rootChecker;
    ScriptedLogReader logReader;
    TempDir home{"kelvora-connector-home"};
    std::shared_ptr<ConnectorMethodServices> services;
    AppConnectorBackend backend;
};

} // namespace kelvora::testing
