#include "preparation/android/AvdScriptSource.h"

#include "engine/bricks/device/InstallFileResolver.h"
#include "persistence/TestCaseRepositoryProtocol.h"

namespace kelvora {

AvdScriptSource::Script AvdScriptSource::load(const std::optional<TestSession>& session,
                                              const TestCaseRepositoryProtocol& testCases) {
    Script script;
    if (!session || !session->testCaseId) return script;
    std::optional<TestCase> testCase;
    try {
        testCase = testCases.fetch(*session->testCaseId);
    } catch (const std::exception&) {
        return script;
    }
    if (!testCase) return script;
    script.loaded = true;
    auto decoded = ScriptStep::decodeSteps(testCase->testScript);
    if (decoded.isUndecodable()) {
        script.unreadable = true;
        script.reason = decoded.reason;
    }
    script.steps = ScriptStep::ensurePreflightFirst(std::move(decoded.steps));
    return script;
}

std::function<std::optional<std::string>(const std::optional<TestSession>&)> AvdScriptSource::installFileResolver(
    std::shared_ptr<TestFileInfoRepositoryProtocol> testFiles, std::shared_ptr<FileStorageServiceProtocol> storage) {
    return [testFiles = std::move(testFiles), storage = std::move(storage)](const std::optional<TestSession>& session) {
        return InstallFileResolver::resolveInstallFile(session, testFiles.get(), storage.get());
    };
}

} // namespace kelvora
