#pragma once

#include <optional>
#include <string>

namespace kelvora {

class FileStorageServiceProtocol;
class TestFileInfoRepositoryProtocol;
struct TestFileInfo;
struct TestSession;

// Where the build file of a session's test file lies on this machine.
class InstallFileResolver {
public:
    InstallFileResolver() = delete;

    // The record's `localFilePath` made absolute: a path beginning with "/" as it is, a stored
    // name inside the Files folder. None when the record has no local file, or the path is
    // relative and there is no file storage or it is not a stored name inside Files. Whether
    // the file exists is not tested.
    static std::optional<std::string> resolveLocalTestFilePath(const FileStorageServiceProtocol* storage,
                                                               const TestFileInfo& record);
    // The local file of the session's test file; none without a session or a record (a failing
    // repository counts as no record).
    static std::optional<std::string> resolveInstallFile(const std::optional<TestSession>& session,
                                                         const TestFileInfoRepositoryProtocol* repository,
                                                         const FileStorageServiceProtocol* storage);
};

} // namespace kelvora
