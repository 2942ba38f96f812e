#pragma once

#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "control/SessionControlRegistry.h"
#include "domain/TestSession.h"
#include "persistence/ModelStore.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/SessionFinalizationHandler.h"
#include "support/SerialWorkQueue.h"
#include "support/UserDefaults.h"
#include "ui/TestUiContext.h"

namespace kelvora::testing {

// What a live session window is built over: a UI context, the store with its session and test
// case repositories, and a finalization handler.
class LiveSessionFixture : public ::testing::Test {
protected:
    // A stored session of the application "Demo".
    TestSession storedSession(Platform platform, TestSessionStatus status = TestSessionStatus::running) {
        TestSession s(Uuid::generate(), platform, "Demo", "demo.apk", Uuid::generate(), Uuid::generate(), status,
                      desk.clock.now());
        sessions.insert(s);
        return s;
    }

    TestUiContext desk;
    ModelStore store{desk.home.path() / "default.store"};
    TestCaseRepository testCases{store};
    TestSessionRepository sessions{store, desk.clock};
    UserDefaults defaults{desk.home.path() / "settings.json"};
    AppSettings settings{defaults};
    SessionControlRegistry bridges;
    SerialWorkQueue queue{"lifecycle"};
    SessionFinalizationHandler handler{{sessions, queue, desk.scheduler, desk.clock, settings, bridges}};
};

} // namespace kelvora::testing
