/*
 * Builds the general error from a kind and either a plain message or a wrapped StorageError. The
 * named factories are the only way in from outside, and they keep the parts consistent: only the
 * storage kind carries a wrapped error. The prefixed text is composed once, at construction.
 */
#include "support/AppError.h"

namespace kelvora {

namespace {
std::string describe(AppError::Kind kind, const std::string& message, const std::optional<StorageError>& storage) {
    switch (kind) {
    case AppError::Kind::validation: return "Validation Error: " + message;
    case AppError::Kind::storage: return "Storage Error: " + (storage ? storage->description() : message);
    case AppError::Kind::database: return "Database Error: " + message;
    case AppError::Kind::hashing: return "Hashing Error: " + message;
    case AppError::Kind::verification: return "Verification Error: " + message;
    }
    // Reached only by a kind value outside the enumerators; the message then goes out without a
    // prefix.
    return message;
}
} // namespace

// The base class is initialised first, so describe reads the message and the storage error before
// they are moved into the members.
AppError::AppError(Kind kind, std::string message, std::optional<StorageError> storageError)
    : KelvoraError(describe(kind, message, storageError)), kind_(kind), message_(std::move(message)),
      storageError_(std::move(storageError)) {}

AppError AppError::validation(std::string message) { return {Kind::validation, std::move(message), std::nullopt}; }
// The message stays empty here, as the text comes from the wrapped error's own description.
AppError AppError::storage(StorageError error) { return {Kind::storage, {}, std::move(error)}; }
// For "disk full" the description reads "Database Error: disk full", while message() returns just
// "disk full".
AppError AppError::database(std::string message) { return {Kind::database, std::move(message), std::nullopt}; }
AppError AppError::hashing(std::string message) { return {Kind::hashing, std::move(message), std::nullopt}; }
AppError AppError::verification(std::string message) { return {Kind::verification, std::move(message), std::nullopt}; }

} // namespace kelvora
