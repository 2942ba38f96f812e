/*
 * Builds storage errors whose message is composed once from a kind and a payload, then handed to
 * KelvoraError. Callers go through the named factories, since the constructor is private.
 */
#include "support/StorageError.h"

namespace kelvora {

namespace {
std::string describe(StorageError::Kind kind, const std::string& payload) {
    switch (kind) {
    case StorageError::Kind::sourceFileNotFound: return "Source file not found: " + payload;
    case StorageError::Kind::noReadPermission: return "No read permission for file: " + payload;
    case StorageError::Kind::copyFailed: return "File copy failed: " + payload;
    case StorageError::Kind::destinationFolderUnavailable: return "Internal storage folder is unavailable";
    }
    // Reached only for a value outside the enumerators; the switch has no default branch.
    return payload;
}
} // namespace

// The base is initialised before the members, so describe reads payload while it is still intact;
// only afterwards is it moved into payload_.
StorageError::StorageError(Kind kind, std::string payload)
    : KelvoraError(describe(kind, payload)), kind_(kind), payload_(std::move(payload)) {}

StorageError StorageError::sourceFileNotFound(std::string path) { return {Kind::sourceFileNotFound, std::move(path)}; }
StorageError StorageError::noReadPermission(std::string path) { return {Kind::noReadPermission, std::move(path)}; }
StorageError StorageError::copyFailed(std::string reason) { return {Kind::copyFailed, std::move(reason)}; }
StorageError StorageError::destinationFolderUnavailable() { return {Kind::destinationFolderUnavailable, {}}; }

} // namespace kelvora
