#pragma once

#include <cstdint>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

#include "support/Uuid.h"

namespace kelvora {

// The counts of one reconcile of authoring notes.
struct NotesReconcileCounts {
    int downloaded = 0;
    int deleted = 0;
    int appsReconciled = 0;
    int appsFailed = 0;
};

// The counts of one notes pass of a sync cycle.
struct NotesSyncSummary {
    int pushed = 0;
    int deletesSettled = 0;
    int downloaded = 0;
    int deleted = 0;
    int appsReconciled = 0;
    int appsFailed = 0;

    // "<downloaded> downloaded, <deleted> deleted, <reconciled> apps reconciled, <pushed> pushed,
    // <settled> deletes settled", with ", <failed> apps failed" when some failed.
    std::string description() const;
};

// The authoring-notes sync as the team sync cycle drives it. No call throws; each reports its
// own failures. Signals map an application to its server notes revision.
class NotesSyncing {
public:
    using RevisionSignals = std::map<Uuid, std::int64_t>;

    virtual ~NotesSyncing() = default;
    // Pending deletions pushed; returns how many settled.
    virtual int pushTombstones(std::stop_token stop) = 0;
    // Unsent local edits pushed; returns how many.
    virtual int pushEdits(std::stop_token stop) = 0;
    // The applications whose notes are behind their signals.
    virtual std::vector<Uuid> checkNotes(const RevisionSignals& signals) = 0;
    virtual NotesReconcileCounts reconcileApps(const std::vector<Uuid>& behind, const RevisionSignals& signals,
                                               std::stop_token stop) = 0;
};

} // namespace kelvora
