#pragma once

#include <optional>
#include <string>

#include "support/KelvoraError.h"
#include "support/StorageError.h"

namespace kelvora {

// The general error of the catalogue and storage layers; what() is the user-facing
// description ("Database Error: " + message, …).
class AppError : public KelvoraError {
public:
    enum class Kind { validation, storage, database, hashing, verification };

    static AppError validation(std::string message);
    static AppError storage(StorageError error);
    static AppError database(std::string message);
    static AppError hashing(std::string message);
    static AppError verification(std::string message);

    Kind kind() const { return kind_; }
    // The text of every case but storage.
    const std::string& message() const { return message_; }
    // The wrapped error of the storage case.
    const std::optional<StorageError>& storageError() const { return storageError_; }
    const std::string& errorDescription() const { return description(); }

    friend bool operator==(const AppError& a, const AppError& b) {
        return a.kind_ == b.kind_ && a.message_ == b.message_ && a.storageError_ == b.storageError_;
    }

private:
    AppError(Kind kind, std::string message, std::optional<StorageError> storageError);

    Kind kind_;
    std::string message_;
    std::optional<StorageError> storageError_;
};

} // namespace kelvora
