/*
 * Keeps the upload state of each session as a row, stamped with the injected clock's time on every
 * upsert, and tells listeners which session changed.
 */
#include "persistence/PersistentSessionUploadStateRepository.h"

#include "config/AppSignals.h"
#include "persistence/RepositorySupport.h"

namespace kelvora {

void PersistentSessionUploadStateRepository::upsert(const Uuid& sessionId, ArtifactSyncStatus status,
                                                    const std::optional<std::string>& reason) {
    // The empty braces only hold the place of the status member; setStatus fills it before the row
    // is stored.
    SessionUploadState row{sessionId, {}, reason, clock_.now()};
    row.setStatus(status);
    // The row's unique key is the session id, so the insert replaces a stored row whole.
    repository::insert(store_, row);
    // Emitted last, so an exception from the insert means no signal.
    signals_.sessionUploadStateDidChange.emit(sessionId);
}

std::optional<SessionUploadState> PersistentSessionUploadStateRepository::fetch(const Uuid& sessionId) const {
    return store_.read([&](SQLite::Database& db) {
        return modelMapping<SessionUploadState>().fetchOne(db, "WHERE sessionId = ?", sessionId);
    });
}

std::vector<SessionUploadState> PersistentSessionUploadStateRepository::fetchAll() const {
    return repository::fetchList<SessionUploadState>(store_);
}

} // namespace kelvora
