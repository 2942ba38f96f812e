#pragma once

#include <vector>

#include "sessions/SessionTerminationHandler.h"
#include "support/BackgroundTasks.h"
#include "support/Uuid.h"

namespace kelvora::testing {

// A logcat capture that only records which sessions it was asked to stop.
class FakeLogcat final : public LogcatStopping {
public:
    void stopLogcat(const Uuid& id) override { stopped.push_back(id); }
    void terminateAll() override {}
    std::vector<Uuid> stopped;
};

// Runs each posted task at once on the caller's thread, so a test sees its end.
class InlineTasks final : public BackgroundTasks {
public:
    void post(Task task) override {
        ++posted;
        task({});
    }
    int posted = 0;
};

} // namespace kelvora::testing
