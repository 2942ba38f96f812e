/*
 * Builds one create request from the input and sends it down one of two paths, chosen by whether
 * the object was constructed with a local write. The local path encodes the request as a payload
 * and hands it to the commit together with a pending record. That record takes its id, platform,
 * architectures and branch texts from the request, so row and payload agree. The server path sends
 * the request without an id and builds the record from the answer, so nothing is stored until the
 * backend has replied.
 */
#include "catalog/CreateTestFileInfoUseCase.h"

#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "support/Text.h"
#include "team/TeamApiClientProtocol.h"
#include "team/TeamApiError.h"
#include "team/sync/TeamRecordMapping.h"

namespace kelvora {

CreateTestFileInfoUseCase::CreateTestFileInfoUseCase(TeamApiClientProtocol& apiClient,
                                                     TestFileInfoRepositoryProtocol& repository,
                                                     CatalogLocalWrite localWrite,
                                                     CurrentUserIdProvider currentUserIdProvider, AppLogger logger)
    : apiClient_(apiClient), repository_(repository), localWrite_(localWrite),
      currentUserIdProvider_(std::move(currentUserIdProvider)), logger_(std::move(logger)) {}

// Leaves the local write and the user id provider empty. The empty local write is what makes
// execute choose the server path, and that path never asks for the user id.
CreateTestFileInfoUseCase::CreateTestFileInfoUseCase(TeamApiClientProtocol& apiClient,
                                                     TestFileInfoRepositoryProtocol& repository, AppLogger logger)
    : apiClient_(apiClient), repository_(repository), logger_(std::move(logger)) {}

std::optional<std::string> CreateTestFileInfoUseCase::normalizedArchitectures(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) {
        const auto trimmed = text::trimSpacesAndTabs(name);
        // Skipping blanks before the comma is added keeps separators out of the wrong places: "
        // arm64 ", "", "x86_64" becomes "arm64,x86_64".
        if (trimmed.empty()) continue;
        if (!joined.empty()) joined += ',';
        joined += trimmed;
    }
    return catalog::nonEmpty(joined);
}

TestFileInfo CreateTestFileInfoUseCase::execute(const Input& input, std::stop_token stop) {
    const Uuid clientId = Uuid::generate();
    CreateTestFileInfoRequestDTO request;
    // Must be set before the local path runs, because createLocally dereferences the id without
    // checking it.
    request.id = clientId;
    request.applicationId = input.applicationId;
    request.fileName = input.fileName;
    request.downloadUrl = input.downloadUrl;
    request.checksum = input.checksum;
    request.fileSizeBytes = input.fileSizeBytes;
    if (input.platform) request.platform = std::string(toRaw(*input.platform));
    request.bundleIdentifier = input.bundleIdentifier;
    request.shortVersion = input.shortVersion;
    request.buildNumber = input.buildNumber;
    request.minimumOSVersion = input.minimumOSVersion;
    request.architectures = normalizedArchitectures(input.architectures);
    request.isSimulatorCompatible = input.isSimulatorCompatible;
    request.branchKind = std::string(toRaw(input.branchKind));
    request.fileDescription = input.fileDescription;
    if (localWrite_) return createLocally(input, request);
    request.id.reset(); // the backend chooses the id
    return createOnServer(input, std::move(request), stop);
}

TestFileInfo CreateTestFileInfoUseCase::createLocally(const Input& input, const CreateTestFileInfoRequestDTO& request) {
    // Encoded ahead of the commit, so an encoding error surfaces before any lookup or insert has
    // begun.
    const std::string payload = request.encode();
    TestFileInfo record;
    localWrite_->commit([&] {
        // A missing or empty checksum skips the lookup, so two records without a checksum can both
        // be stored for one application.
        if (input.checksum && !input.checksum->empty()) {
            if (const auto existing = repository_.findByChecksum(input.applicationId, *input.checksum)) {
                logger_.info("Create rejected locally — duplicate checksum, existingId=" + existing->id.toString());
                // Leaves the lambda before the insert and before a change is returned for the
                // queue. The error carries the existing id so the caller can find the record
                // already there.
                throw TeamApiError::duplicateChecksum(existing->id);
            }
        }
        // The variable lives outside the lambda so it can be returned after the commit; resetting
        // it here makes each run of the lambda start from defaults.
        record = TestFileInfo{};
        record.id = *request.id;
        record.ownerID = catalog::currentUserId(currentUserIdProvider_);
        record.applicationId = input.applicationId;
        record.fileName = input.fileName;
        record.fileDescription = input.fileDescription;
        record.downloadURL = input.downloadUrl;
        record.checksum = input.checksum;
        // An unknown size is stored as 0, which LocalFileIntegrityChecker takes as no size to
        // compare against.
        record.fileSizeBytes = input.fileSizeBytes.value_or(0);
        record.platformRaw = request.platform;
        record.bundleIdentifier = input.bundleIdentifier;
        record.shortVersion = input.shortVersion;
        record.buildNumber = input.buildNumber;
        record.minimumOSVersion = input.minimumOSVersion;
        record.architecturesRaw = request.architectures;
        record.isSimulatorCompatible = input.isSimulatorCompatible;
        record.branchKindRaw = request.branchKind;
        record.setOrigin(TestFileOrigin::cloud);
        record.createdAt = localWrite_->clock().now();
        record.syncStateRaw = std::string(toRaw(EntitySyncState::pending));
        logger_.info("Creating test file info locally: " + input.fileName + " (clientId=" + record.id.toString() + ")");
        repository_.insert(record);
        // The queued change names the record by the same id that was just inserted, which ties the
        // two together.
        return QueuedCatalogChange{TeamOutboxEntityType::testFileInfo, record.id, TeamOutboxOperation::create, payload};
    });
    return record;
}

TestFileInfo CreateTestFileInfoUseCase::createOnServer(const Input& input, CreateTestFileInfoRequestDTO request,
                                                       std::stop_token stop) {
    logger_.info("Creating test file info: " + input.fileName + " — applicationId=" + input.applicationId.toString());
    TestFileInfoDTO created;
    try {
        created = apiClient_.createTestFileInfo(request, stop);
    } catch (const TeamApiError& e) {
        // Only the duplicate case gets a log line here; the bare rethrow passes every TeamApiError
        // on as the same object, with its kind and existing id intact.
        if (e.kind() == TeamApiError::Case::duplicateChecksum)
            logger_.warning("createTestFileInfo: 409 DUPLICATE_CHECKSUM — existingId=" +
                            (e.existingId() ? e.existingId()->toString() : std::string("nil")));
        throw;
    }
    auto record = makeTestFileInfo(created);
    // Reached only when the request succeeded, and the row is built from the backend's values
    // rather than from the input.
    repository_.insert(record);
    logger_.info("Test file info created: " + created.id.toString());
    return record;
}

} // namespace kelvora
