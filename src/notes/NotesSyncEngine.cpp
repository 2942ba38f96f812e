#include "notes/NotesSyncEngine.h"

#include <algorithm>
#include <chrono>

#include "notes/AuthoringNotesRepository.h"
#include "notes/AuthoringNotesStore.h"
#include "support/AppError.h"
#include "team/AuthoringNotesApi.h"

namespace kelvora {

NotesSyncEngine::NotesSyncEngine(AuthoringNotesApi& api, AuthoringNotesRepositoryProtocol& repository, Clock& clock,
                                 AppLogger logger)
    : api_(api), repository_(repository), clock_(clock), logger_(std::move(logger)) {}

NotesSyncEngine::NotesSyncEngine(AuthoringNotesApi& api, std::unique_ptr<AuthoringNotesRepositoryProtocol> repository,
                                 Clock& clock)
    : api_(api), ownRepository_(std::move(repository)), repository_(*ownRepository_), clock_(clock),
      logger_("NotesSyncEngine") {}

NotesSyncEngine::~NotesSyncEngine() = default;

std::unique_ptr<NotesSyncEngine> NotesSyncEngine::overStore(AuthoringNotesApi& api, ModelStore& store, Clock& clock) {
    return std::unique_ptr<NotesSyncEngine>(
        new NotesSyncEngine(api, std::make_unique<AuthoringNotesRepository>(store, clock), clock));
}

int NotesSyncEngine::pushTombstones(std::stop_token stop) {
    std::vector<AuthoringNotesTombstone> tombstones;
    try {
        tombstones = repository_.tombstones();
    } catch (const std::exception& e) {
        logger_.error(std::string("could not read notes tombstones: ") + e.what());
        return 0;
    }
    if (tombstones.empty()) return 0;
    std::vector<std::string> list;
    for (const auto& t : tombstones) list.push_back(t.topic + "→" + shortNotesId(t.lastServerId));
    std::string joined;
    for (const auto& entry : list) joined += (joined.empty() ? "" : " ") + entry;
    logger_.info("📝 pushing " + std::to_string(tombstones.size()) + " queued delete(s): " + joined);

    int settled = 0;
    for (const auto& t : tombstones) {
        if (stop.stop_requested()) break;
        const std::string where = "app=" + notesIdText(t.appId) + " topic=" + t.topic;
        try {
            const auto reply = api_.deleteAuthoringNotesTopic(t.appId, t.topic, t.lastServerId, stop);
            repository_.clearTombstone(t.appId, t.topic);
            ++settled;
            if (!reply.deleted)
                logger_.info("delete of " + where + " was declined (" + reply.reason.value_or("unknown") +
                             ") — dropping the debt");
        } catch (const std::exception& e) {
            logger_.warning("📝 delete-push FAILED " + where + " — " + e.what() +
                            "; the tombstone STAYS (a dropped connection must not cancel a delete)");
        }
    }
    return settled;
}

int NotesSyncEngine::pushEdits(std::stop_token stop) {
    std::vector<AuthoringNotesTopic> topics;
    try {
        topics = repository_.pendingPushTopics();
    } catch (const std::exception& e) {
        logger_.error(std::string("could not read pending notes: ") + e.what());
        return 0;
    }
    if (topics.empty()) return 0;
    std::string list;
    for (const auto& t : topics)
        list += (list.empty() ? "" : " ") + t.topic + "(" + std::to_string(t.size) + "B" + (t.serverId ? "" : ",new") +
                ")";
    logger_.info("📝 pushing " + std::to_string(topics.size()) + " unsent edit(s): " + list);

    int applied = 0;
    for (const auto& t : topics) {
        if (stop.stop_requested()) break;
        const std::string where = "app=" + notesIdText(t.appId) + " topic=" + t.topic;
        const Uuid pushId = t.pendingPushId.value_or(Uuid::generate());
        try {
            const auto reply = api_.updateAuthoringNotesTopic(
                t.appId, t.topic, {t.notes, t.kind, t.topicDescription, pushId}, stop);
            const bool landed = repository_.applyPushed(topicFromReply(reply), pushId);
            if (landed) ++applied;
            logger_.info("pushed " + where + " applied=" + (landed ? "true" : "false"));
        } catch (const std::exception& e) {
            logger_.warning("could not push " + where + ": " + e.what());
        }
    }
    return applied;
}

std::vector<Uuid> NotesSyncEngine::checkNotes(const RevisionSignals& signals) {
    for (const auto& [appId, revision] : signals) {
        try {
            repository_.recordSignal(appId, revision);
        } catch (const std::exception& e) {
            logger_.error("could not record notes revision for " + notesIdText(appId) + ": " + e.what());
        }
    }
    std::vector<Uuid> behind;
    try {
        behind = repository_.appsAwaitingReconcile();
    } catch (const std::exception& e) {
        logger_.error(std::string("could not list applications awaiting reconcile: ") + e.what());
        return {};
    }
    if (signals.empty() && behind.empty()) return {};

    std::vector<std::string> signalParts;
    for (const auto& [appId, revision] : signals)
        signalParts.push_back(shortNotesId(appId) + "=" + std::to_string(revision));
    std::sort(signalParts.begin(), signalParts.end());
    std::string signalText, behindText;
    for (const auto& part : signalParts) signalText += (signalText.empty() ? "" : " ") + part;
    for (const auto& appId : behind) {
        std::int64_t synced = 0;
        try {
            if (const auto settings = repository_.settingsEntity(appId)) synced = settings->syncedNotesRevision;
        } catch (const std::exception&) {
            // Shown as 0.
        }
        behindText += (behindText.empty() ? "" : " ") + shortNotesId(appId) + "@" + std::to_string(synced);
    }
    logger_.info("📝 notes check — signals: [" + (signalText.empty() ? std::string("none") : signalText) +
                 "]; behind: [" + (behindText.empty() ? std::string("none") : behindText) + "]");
    return behind;
}

NotesSyncEngine::Summary NotesSyncEngine::reconcileApps(const std::vector<Uuid>& appIds, std::stop_token stop) {
    Summary summary;
    for (std::size_t start = 0; start < appIds.size(); start += indexBatchSize) {
        if (stop.stop_requested()) break;
        const std::vector<Uuid> batch(appIds.begin() + static_cast<std::ptrdiff_t>(start),
                                      appIds.begin() + static_cast<std::ptrdiff_t>(
                                                           std::min(appIds.size(), start + indexBatchSize)));
        std::vector<AuthoringNotesIndexDTO> indexes;
        try {
            indexes = api_.getAuthoringNotesIndexes(batch, stop);
        } catch (const std::exception& e) {
            logger_.warning("📝 index batch FAILED for " + std::to_string(batch.size()) + " app(s) — " + e.what() +
                            "; every one of them retries next cycle");
            summary.appsFailed += static_cast<int>(batch.size());
            continue;
        }
        if (indexes.size() != batch.size())
            logger_.warning("📝 index batch — asked for " + std::to_string(batch.size()) + " app(s), got " +
                            std::to_string(indexes.size()) + "; the missing ones are invisible to this machine");
        for (const auto& index : indexes) {
            if (stop.stop_requested()) break;
            try {
                const auto [downloaded, deleted] = reconcileOne(index, stop);
                summary.downloaded += downloaded;
                summary.deleted += deleted;
                ++summary.appsReconciled;
            } catch (const std::exception& e) {
                logger_.warning("📝 reconcile FAILED app=" + notesIdText(index.appId) + " — " + e.what() +
                                "; revision unmoved, whole application retries next cycle");
                ++summary.appsFailed;
            }
        }
    }
    return summary;
}

NotesReconcileCounts NotesSyncEngine::reconcileApps(const std::vector<Uuid>& appIds, const RevisionSignals&,
                                                    std::stop_token stop) {
    const auto s = reconcileApps(appIds, std::move(stop));
    return NotesReconcileCounts{s.downloaded, s.deleted, s.appsReconciled, s.appsFailed};
}

std::pair<int, int> NotesSyncEngine::reconcileOne(const AuthoringNotesIndexDTO& index, std::stop_token stop) {
    const auto appText = notesIdText(index.appId);
    if (!index.notesRevision)
        throw AppError::validation("authoring-notes index for " + appText + " carried no notesRevision");
    std::vector<AuthoringNotesServerTopic> serverTopics;
    for (const auto& t : index.topics) {
        // The slug goes into a request path and the local store: one that breaks the rule is
        // never taken from the backend.
        if (!AuthoringNotesTopic::isValidTopicSlug(t.topic)) {
            logger_.warning("📝 index for app=" + appText + " lists topic '" + t.topic +
                            "', which is not a valid topic name — skipped");
            continue;
        }
        if (!t.id)
            throw AppError::validation("authoring-notes index for " + appText + " carried topic '" + t.topic +
                                       "' with no id");
        serverTopics.push_back(AuthoringNotesServerTopic{t.topic, *t.id});
    }
    logger_.info("📝 reconcile app=" + appText + " — index says revision " + std::to_string(*index.notesRevision) +
                 ", " + std::to_string(index.topics.size()) + " topic(s), language " + index.language);

    const auto plan = repository_.planReconcile(index.appId, serverTopics);
    std::vector<AuthoringNotesTopic> downloaded;
    for (const auto& slug : plan.topicsToDownload) {
        const auto started = clock_.steadyNow();
        const auto reply = api_.getAuthoringNotesTopic(index.appId, slug, stop);
        downloaded.push_back(topicFromReply(reply));
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.elapsedSince(started)).count();
        logger_.debug("📝 body app=" + appText + " topic=" + slug + " — " + std::to_string(reply.notes.size()) +
                      " bytes in " + std::to_string(ms) + "ms");
    }
    repository_.applyReconcile(index.appId, downloaded, plan.topicsToDelete,
                               AuthoringNotesAppSettings{index.appId, index.language, index.maxBytesPerTopic,
                                                         index.maxTopics},
                               *index.notesRevision);
    return {static_cast<int>(plan.topicsToDownload.size()), static_cast<int>(plan.topicsToDelete.size())};
}

} // namespace kelvora
