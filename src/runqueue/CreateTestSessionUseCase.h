#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"
#include "domain/Platform.h"
#include "domain/TargetKind.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "domain/TestedApplication.h"
#include "support/Clock.h"

namespace kelvora {

class TestSessionRepositoryProtocol;

// Builds the record of one run of a test case on one device, in status created, unsaved: the
// caller inserts and starts it. No check is made between the arguments.
class CreateTestSessionUseCase {
public:
    struct Request {
        Platform platform = Platform::android;
        TestedApplication application;
        TestFileInfo testFile;
        std::optional<TestCase> testCase;
        std::optional<AvdInfo> avd;
        std::optional<SimulatorInfo> simulator;
        bool wipeData = false;
        bool keepAlive = false;
        std::int64_t sessionTimeout = 0;
        bool verboseLogcat = false;
        std::optional<TargetKind> origin;
        std::optional<Uuid> originSuiteId;
        std::optional<std::string> originSuiteName;
    };

    explicit CreateTestSessionUseCase(TestSessionRepositoryProtocol& repository, Clock& clock = Clock::system())
        : repository(repository), clock_(clock) {}

    TestSession execute(const Request& request) const;

    // Kept for the caller; the operation itself stores nothing.
    TestSessionRepositoryProtocol& repository;

private:
    Clock& clock_;
};

} // namespace kelvora
