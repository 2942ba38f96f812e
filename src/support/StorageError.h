#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// Errors of the file storage; what() is the user-facing description.
class StorageError : public KelvoraError {
public:
    enum class Kind { sourceFileNotFound, noReadPermission, copyFailed, destinationFolderUnavailable };

    static StorageError sourceFileNotFound(std::string path);
    static StorageError noReadPermission(std::string path);
    static StorageError copyFailed(std::string reason);
    static StorageError destinationFolderUnavailable();

    Kind kind() const { return kind_; }
    // The path or the reason; empty for destinationFolderUnavailable.
    const std::string& payload() const { return payload_; }
    const std::string& errorDescription() const { return description(); }

    friend bool operator==(const StorageError& a, const StorageError& b) {
        return a.kind_ == b.kind_ && a.payload_ == b.payload_;
    }

private:
    StorageError(Kind kind, std::string payload);

    Kind kind_;
    std::string payload_;
};

} // namespace kelvora
