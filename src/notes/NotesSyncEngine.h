#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

#include "support/AppLogger.h"
#include "team/sync/NotesSyncing.h"

namespace kelvora {

class AuthoringNotesApi;
class AuthoringNotesRepositoryProtocol;
struct AuthoringNotesIndexDTO;
class Clock;
class ModelStore;

// The authoring-notes worker of team sync: pays the push debts and owed deletes before the
// pull, then brings every application whose notes revision moved up to date. Keeps nothing
// between calls; its progress lives in the repository. Runs on the sync thread, one request
// at a time, while the notes store writes from other threads. No operation throws.
class NotesSyncEngine final : public NotesSyncing {
public:
    using Summary = NotesSyncSummary;
    static constexpr std::size_t indexBatchSize = 100;

    NotesSyncEngine(AuthoringNotesApi& api, AuthoringNotesRepositoryProtocol& repository, Clock& clock,
                    AppLogger logger = AppLogger("NotesSyncEngine"));
    // An engine over its own repository of `store`.
    static std::unique_ptr<NotesSyncEngine> overStore(AuthoringNotesApi& api, ModelStore& store, Clock& clock);
    ~NotesSyncEngine() override;

    int pushTombstones(std::stop_token stop) override;
    int pushEdits(std::stop_token stop) override;
    std::vector<Uuid> checkNotes(const RevisionSignals& signals) override;
    Summary reconcileApps(const std::vector<Uuid>& appIds, std::stop_token stop = {});
    NotesReconcileCounts reconcileApps(const std::vector<Uuid>& appIds, const RevisionSignals& signals,
                                       std::stop_token stop) override;

private:
    NotesSyncEngine(AuthoringNotesApi& api, std::unique_ptr<AuthoringNotesRepositoryProtocol> repository,
                    Clock& clock);
    // Downloaded and deleted counts of one application; throws when it did not land.
    std::pair<int, int> reconcileOne(const AuthoringNotesIndexDTO& index, std::stop_token stop);

    AuthoringNotesApi& api_;
    std::unique_ptr<AuthoringNotesRepositoryProtocol> ownRepository_;
    AuthoringNotesRepositoryProtocol& repository_;
    Clock& clock_;
    AppLogger logger_;
};

} // namespace kelvora
