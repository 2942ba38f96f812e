/*
 * Copies a run request into a new session record, taking the creation time from the injected
 * clock. The constructor receives the identifying values, and the optional case and device details
 * are then laid over it where the request has them.
 */
#include "runqueue/CreateTestSessionUseCase.h"

namespace kelvora {

TestSession CreateTestSessionUseCase::execute(const Request& r) const {
    const auto createdAt = clock_.now();
    // The id is generated anew on each call, so the same request executed twice gives two distinct
    // sessions.
    TestSession s(Uuid::generate(), r.platform == Platform::iOS ? Platform::iOS : Platform::android,
                  r.application.appName, r.testFile.fileName, r.application.id, r.testFile.id,
                  TestSessionStatus::created, createdAt);
    if (r.testCase) {
        s.testCaseId = r.testCase->id;
        s.testCaseName = r.testCase->title;
    }
    // The AVD and simulator blocks are independent and do not look at the platform: a request
    // carrying both fills both sets of fields.
    if (const auto& avd = r.avd) {
        s.avdName = avd->name;
        s.avdDisplayName = avd->displayName;
        s.avdApiLevel = avd->apiLevel;
        s.avdAndroidVersion = avd->androidVersion;
        s.avdScreenWidth = avd->screenWidth;
        s.avdScreenHeight = avd->screenHeight;
        s.avdDensity = avd->density;
        s.avdAbi = avd->abi;
        s.avdPath = avd->avdPath;
    }
    if (const auto& sim = r.simulator) {
        s.simulatorUdid = sim->udid;
        s.simulatorName = sim->name;
        s.simulatorRuntimeIdentifier = sim->runtimeIdentifier;
        s.simulatorRuntimeVersion = sim->runtimeVersion;
        s.simulatorDeviceTypeIdentifier = sim->deviceTypeIdentifier;
    }
    s.wipeData = r.wipeData;
    s.keepAlive = r.keepAlive;
    s.sessionTimeout = r.sessionTimeout;
    s.verboseLogcat = r.verboseLogcat;
    s.setOrigin(r.origin);
    s.originSuiteId = r.originSuiteId;
    s.originSuiteName = r.originSuiteName;
    return s;
}

} // namespace kelvora
