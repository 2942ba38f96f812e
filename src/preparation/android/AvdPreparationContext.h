#pragma once

#include <optional>
#include <string>

#include "domain/TestSession.h"
#include "logs/SessionLogService.h"
#include "support/Uuid.h"

namespace kelvora {

// Everything an emulator preparation run knows when it starts. Built once per run and read
// only afterwards; the device facts are a snapshot that the stop step checks again.
struct AvdPreparationContext {
    Uuid sessionId;
    // Always present: a session without AVD name is not prepared.
    std::string avdName;
    bool wipeData = false;
    // Whether the AVD was listed as running when the context was built.
    bool avdIsRunning = false;
    // Its emulator serial then; absent when not listed or not running.
    std::optional<std::string> serial;
    // The session's stored AVD folder, else the listed AVD's.
    std::optional<std::string> resolvedAvdPath;
    std::string adbPath;
    // <SDK root>/<the AVD's system image folder>, when the AVD names one.
    std::optional<std::string> systemImagePath;
    // The session record as fetched when the context was built.
    std::optional<TestSession> session;
    SessionLogService::LogSetup logSetup;
};

} // namespace kelvora
