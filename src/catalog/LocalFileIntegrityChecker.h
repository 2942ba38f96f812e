#pragma once

#include <cstdint>

namespace kelvora {

class FileStorageServiceProtocol;
struct TestFileInfo;

// Whether a test file record's local copy is usable for a run.
struct LocalFileIntegrity {
    enum class Case { ready, notAttached, missing, sizeMismatch };

    Case kind = Case::notAttached;
    std::int64_t expected = 0; // sizeMismatch only: the recorded size
    std::int64_t actual = 0;   // sizeMismatch only: the size on disk

    static LocalFileIntegrity ready() { return {Case::ready}; }
    static LocalFileIntegrity notAttached() { return {Case::notAttached}; }
    static LocalFileIntegrity missing() { return {Case::missing}; }
    static LocalFileIntegrity sizeMismatch(std::int64_t expected, std::int64_t actual) {
        return {Case::sizeMismatch, expected, actual};
    }

    friend bool operator==(const LocalFileIntegrity&, const LocalFileIntegrity&) = default;
};

// Judges a record's local copy from file-system metadata alone (existence and size, never the
// content), cheap enough for every row of a list. A relative path that is not a stored name
// inside the Files folder reads as missing.
class LocalFileIntegrityChecker {
public:
    explicit LocalFileIntegrityChecker(const FileStorageServiceProtocol& storageService)
        : storageService_(storageService) {}

    // Never throws and writes nothing.
    LocalFileIntegrity check(const TestFileInfo& record) const;

private:
    const FileStorageServiceProtocol& storageService_;
};

} // namespace kelvora
