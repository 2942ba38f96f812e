// A headless Kelvora for the connector's end-to-end test: the real composition root in the local
// mode over the simulated devices of the fake tools. It signs a user in, seeds the shop app with
// its APK, builds, wires and starts a session handler coordinator with the suite driver's case
// runner over it, and starts the connector. It prints the connector's socket path on one line,
// serves until its standard input closes, then stops everything and exits with 0.
//
// The caller chooses the folders through the environment (XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_STATE_HOME, XDG_RUNTIME_DIR, and TMPDIR, where the fake tools' scenario goes) and the
// backend through API_BASE_URL. Failing to start prints the reason and exits with 1.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/DIContainer.h"
#include "auth/AuthCoordinator.h"
#include "auth/SessionStore.h"
#include "config/AppEnvironment.h"
#include "config/AppModeResolver.h"
#include "config/AppSettings.h"
#include "connector/server/ConnectorController.h"
#include "connector/server/ConnectorPairing.h"
#include "devices/android/emulator/EmulatorProcessTable.h"
#include "domain/TestFileInfo.h"
#include "domain/TestedApplication.h"
#include "logs/FileLogManager.h"
#include "logs/SessionLogService.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/process/ShellProcessRunner.h"
#include "preparation/android/AvdPreparationService.h"
#include "preparation/ios/SimPreparationService.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "support/Clock.h"
#include "support/SerialWorkQueue.h"
#include "testing/FakeToolBed.h"
#include "testing/ScopedEnv.h"
#include "testing/SimulatedShop.h"
#include "testing/StoredMemberSession.h"

namespace kelvora::testing {
namespace {

// The signed-in user's organization, recorded as the owner of the local store.
constexpr const char* kOrganizationId = "5d0c7a52-3f1e-4c8a-9b7d-2e6f4a1c8b90";
constexpr const char* kUserId = "0b9e4f6a-7c2d-4e1b-8a3f-5c6d7e8f9a01";

class ConnectorHost {
public:
    ConnectorHost()
        : avdName_("Shop_" + std::to_string(::getpid()) + "_" + Uuid::generate().toString().substr(0, 8)),
          bed_(SimulatedShop::scenario({avdName_, "HOST-SIM-1", false})),
          avd_(SimulatedShop::installAvd(bed_, avdName_)) {
        container_ = std::make_unique<DIContainer>(AppModeResolver::resolve(), environment(), options());
        if (container_->appRuntime.mode != AppMode::local) throw std::runtime_error("the host runs in the local mode only");
        // No pause between stopping an emulator and starting it again.
        container_->settings.emulatorStopWait.set(0);
        signIn();
        seedShop();

        coordinator_ = container_->makeSessionHandlerCoordinator();
        coordinator_->wireCallbacks(
            [] {}, [](const std::string& text) { std::cerr << "ConnectorHost: session error: " << text << std::endl; },
            [](const Uuid&, const std::vector<BrickTraceEntry>&) {});
        coordinator_->setAvailableAvdsProvider([avd = avd_] { return std::vector<AvdInfo>{avd}; });
        coordinator_->startDeviceMonitoring();
        container_->installCaseRunner(*coordinator_);

        container_->connectorController().start();
    }

    ~ConnectorHost() {
        container_->connectorController().stop();
        // The runner reaches the coordinator: it goes first, then every run and preparation ends.
        container_->removeCaseRunner();
        coordinator_->terminateAllActivity();
        if (auto* avd = dynamic_cast<AvdPreparationService*>(&coordinator_->avdPreparationService()))
            avd->waitForPreparations();
        coordinator_.reset();
        container_.reset();
        for (const auto pid : EmulatorProcessTable::findByAvd(avdName_)) EmulatorProcessTable::terminate(pid);
        SessionLogService::writeQueue().sync();
    }

    ConnectorHost(const ConnectorHost&) = delete;
    ConnectorHost& operator=(const ConnectorHost&) = delete;

private:
    // The deployment's configuration with the session kept in memory, as a development build has it.
    static AppEnvironment environment() {
        auto env = AppEnvironment::load();
        env.sessionStoreMode = SessionStoreMode::memory;
        return env;
    }

    DIContainer::Options options() {
        DIContainer::Options options;
        options.keychain = &keychain_;
        return options;
    }

    // A stored session of a member of the organization, restored as at launch; the first
    // ownership check then records the organization as the store's owner.
    void signIn() {
        container_->sessionStore->save(testing::storedMemberSession(kUserId, kOrganizationId, "host"));
        container_->authCoordinator->bootstrap();
        if (container_->authCoordinator->state().kind != AuthState::Kind::authenticated)
            throw std::runtime_error("the stored session was not restored");
        container_->checkOwnership(std::string(kOrganizationId));
    }

    void seedShop() {
        const auto now = Clock::system().now();
        TestedApplication application;
        application.id = Uuid::generate();
        application.appName = "Shop";
        application.registrationDate = now;
        application.ownerID = kUserId;
        container_->testedApplicationRepository->insert(application);

        const auto apk = SimulatedShop::writeApk(bed_);
        TestFileInfo file;
        file.id = Uuid::generate();
        file.applicationId = application.id;
        file.fileName = SimulatedShop::apkName;
        file.fileSizeBytes = static_cast<std::int64_t>(std::filesystem::file_size(apk));
        file.platformRaw = "android";
        file.bundleIdentifier = SimulatedShop::package;
        file.originRaw = "local";
        file.localFilePath = apk.string();
        file.localFileAttachedAt = now;
        file.ownerID = kUserId;
        file.createdAt = now;
        container_->testFileInfoRepository->insert(file);
    }

    std::string avdName_;
    FakeToolBed bed_;
    // The tools the container finds through the environment: the bed's SDK and AVD home only.
    ScopedEnv sdkRoot_{"ANDROID_SDK_ROOT", bed_.androidSdkRoot().string()};
    ScopedEnv avdHome_{"ANDROID_AVD_HOME", bed_.avdHome().string()};
    ScopedEnv androidHome_{"ANDROID_HOME", std::nullopt};
    ScopedEnv androidUserHome_{"ANDROID_USER_HOME", std::nullopt};
    AvdInfo avd_;
    InMemoryKeychainStore keychain_;
    std::unique_ptr<DIContainer> container_;
    std::unique_ptr<SessionHandlerCoordinator> coordinator_;
};

void waitForEndOfInput() {
    char buffer[256];
    for (;;) {
        const auto n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR)) return;
    }
}

} // namespace
} // namespace kelvora::testing

int main() {
    using namespace kelvora;
    // A client that hangs up mid-reply must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    ShellProcessRunner::resetChildSignalHandling();
    ::setenv("KELVORA_APP_MODE", "local", 1);
    FileLogManager::installShared();
    try {
        testing::ConnectorHost host;
        std::cout << connectorSocketURL().string() << std::endl;
        testing::waitForEndOfInput();
    } catch (const std::exception& e) {
        std::cerr << "ConnectorHost: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
