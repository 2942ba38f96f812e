#include "connector/ConnectorRunFixture.h"

#include <algorithm>
#include <stdexcept>

#include "connector/runs/ConnectorRunMethods.h"

namespace kelvora::testing {

std::vector<std::string> TailRecordingReader::tailFile(const std::string& path, std::int64_t maxLines) {
    tails.emplace_back(path, maxLines);
    const auto n = std::min<std::size_t>(lines.size(), static_cast<std::size_t>(maxLines));
    return {lines.end() - static_cast<std::ptrdiff_t>(n), lines.end()};
}

ConnectorRunTest::ConnectorRunTest() {
    AppRunLauncher::DeviceListing listing;
    listing.avds = [this](std::stop_token) { return avds; };
    listing.simulators = [this](std::stop_token) {
        if (simulatorsFail) throw std::runtime_error("simctl failed");
        return simulators;
    };
    launcher = std::make_shared<AppRunLauncher>(testCases, testFiles, applications, sessions, runSessionMap,
                                                std::move(listing), &registry);
    registerRunMethods(backend, std::make_shared<ConnectorRunServices>(launcher, sessions, tailReader, clock));
}

ConnectorRunTest::Catalog ConnectorRunTest::storedCatalog(std::optional<Platform> platform) {
    const auto application = storedApplication();
    const auto scenario = storedTestCase("Login", [&](TestCase& c) { c.applicationId = application.id; });
    return {application, scenario, storedFile(application.id, platform)};
}

TestFileInfo ConnectorRunTest::storedFile(const std::optional<Uuid>& applicationId, std::optional<Platform> platform,
                                          std::optional<std::string> localPath) {
    TestFileInfo file(TestFileInfo::Init{Uuid::generate(), "shop.apk", TestFileOrigin::local, clock.now(), platform});
    file.applicationId = applicationId;
    file.localFilePath = std::move(localPath);
    testFiles.insert(file);
    return file;
}

TestSession ConnectorRunTest::storedSession(TestSessionStatus status, std::optional<bool> succeeded,
                                            const std::function<void(TestSession&)>& change) {
    TestSession s(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(), status,
                  clock.now());
    s.scriptSucceeded = succeeded;
    s.avdName = "Pixel_7";
    s.testCaseId = Uuid::generate();
    if (change) change(s);
    sessions.insert(s);
    return s;
}

AvdInfo ConnectorRunTest::avd(const std::string& name) {
    AvdInfo a;
    a.name = name;
    a.displayName = name;
    return a;
}

SimulatorInfo ConnectorRunTest::simulator(const std::string& udid) {
    SimulatorInfo s;
    s.udid = udid;
    s.name = "iPhone 15";
    return s;
}

Uuid ConnectorRunTest::startRun(const Catalog& catalog, const std::string& deviceId) {
    launcher->hooks.enqueueConnectorRun = [this](const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                                                 const TestFileInfo& file) -> std::optional<Uuid> {
        enqueued.emplace_back(plan, platform, device, file);
        return Uuid::generate();
    };
    return launcher->start(catalog.scenario.id, deviceId, catalog.file.id);
}

} // namespace kelvora::testing
