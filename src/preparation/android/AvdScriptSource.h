#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/TestSession.h"
#include "domain/script/ScriptStep.h"

namespace kelvora {

class FileStorageServiceProtocol;
class TestCaseRepositoryProtocol;
class TestFileInfoRepositoryProtocol;

// Where an emulator run gets the session's script and build file from.
class AvdScriptSource {
public:
    struct Script {
        // The session's test case was fetched.
        bool loaded = false;
        // Its script text is there but cannot be read; `reason` says why.
        bool unreadable = false;
        std::string reason;
        // The decoded steps with the preflight step first; only the preflight step when the
        // text was empty or unreadable; empty when not loaded.
        std::vector<ScriptStep> steps;
    };

    AvdScriptSource() = delete;

    // The script of the session's test case. No session, no test case id, a failed fetch and
    // a missing test case all give a script that is not loaded.
    static Script load(const std::optional<TestSession>& session, const TestCaseRepositoryProtocol& testCases);

    // The local build file of a session's test file, from the records and the file storage.
    static std::function<std::optional<std::string>(const std::optional<TestSession>&)> installFileResolver(
        std::shared_ptr<TestFileInfoRepositoryProtocol> testFiles, std::shared_ptr<FileStorageServiceProtocol> storage);
};

} // namespace kelvora
