#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "connector/ConnectorMethodsFixture.h"
#include "connector/runs/AppRunLauncher.h"
#include "connector/server/ConnectorRunSessionMap.h"
#include "domain/script/StepProgressRegistry.h"
#include "support/UserDefaults.h"

namespace kelvora::testing {

// Records what tailFile was asked and answers the last lines of `lines`.
class TailRecordingReader final : public ConnectorLogReader {
public:
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::int64_t>> tails;
    std::vector<std::string> readAppLog(std::optional<TimePoint>, std::int64_t, std::stop_token) override { return {}; }
    std::vector<std::string> tailFile(const std::string& path, std::int64_t maxLines) override;
};

// A launcher on the catalog's store with fake device listings and suite-driver hooks that the
// test sets, and the run methods registered on the backend.
class ConnectorRunTest : public ConnectorMethodsTest {
public:
    ConnectorRunTest();

    // An application, a scenario of it and an attached Android build of it.
    struct Catalog {
        TestedApplication application;
        TestCase scenario;
        TestFileInfo file;
    };
    Catalog storedCatalog(std::optional<Platform> platform = Platform::android);
    TestFileInfo storedFile(const std::optional<Uuid>& applicationId, std::optional<Platform> platform,
                            std::optional<std::string> localPath = "/builds/shop.apk");
    TestSession storedSession(TestSessionStatus status, std::optional<bool> succeeded = std::nullopt,
                              const std::function<void(TestSession&)>& change = nullptr);
    static AvdInfo avd(const std::string& name);
    static SimulatorInfo simulator(const std::string& udid);

    // Queues through a hook that records the call and answers a fresh execution id.
    Uuid startRun(const Catalog& catalog, const std::string& deviceId = "Pixel_7");

    UserDefaults defaults;
    ConnectorRunSessionMap runSessionMap{defaults, clock};
    StepProgressRegistry registry;
    std::optional<std::vector<AvdInfo>> avds = std::vector<AvdInfo>{avd("Pixel_7")};
    std::vector<SimulatorInfo> simulators{simulator("SIM-1")};
    bool simulatorsFail = false;
    std::shared_ptr<AppRunLauncher> launcher;
    std::vector<std::tuple<RunPlan, Platform, RunQueueDevice, TestFileInfo>> enqueued;
    TailRecordingReader tailReader;
};

} // namespace kelvora::testing
