#pragma once

// The values the authoring-notes layers exchange, the notes error and the rules of a local write.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/Clock.h"
#include "support/KelvoraError.h"
#include "support/Uuid.h"

namespace kelvora {

// One topic of one application, with its body and its sync bookkeeping.
struct AuthoringNotesTopic {
    Uuid appId;
    std::string topic;
    std::string kind;
    std::string topicDescription;
    std::string notes;
    std::int64_t size = 0;
    std::optional<TimePoint> updatedAt;
    std::optional<std::string> updatedBy;
    std::optional<std::string> ownerID;
    std::optional<Uuid> serverId;
    std::optional<TimePoint> pendingPushSince; // the oldest edit the backend has not accepted
    std::optional<Uuid> pendingPushId;         // the latest local edit
    std::optional<TimePoint> lastServerSyncAt;

    // Lowercase ASCII letters, digits and hyphens, 1 to 128 characters, not starting with a hyphen.
    static bool isValidTopicSlug(std::string_view slug);
    bool hasUnpushedEdit() const { return pendingPushSince.has_value(); }

    friend bool operator==(const AuthoringNotesTopic&, const AuthoringNotesTopic&) = default;
};

struct AuthoringNotesTopicSummary {
    std::string topic;
    std::string kind;
    std::string topicDescription;
    std::int64_t size = 0;
    std::optional<TimePoint> updatedAt;
    std::optional<std::string> updatedBy;
    std::optional<Uuid> serverId;
    std::optional<TimePoint> pendingPushSince;
    std::optional<TimePoint> lastServerSyncAt;

    friend bool operator==(const AuthoringNotesTopicSummary&, const AuthoringNotesTopicSummary&) = default;
};

struct AuthoringNotesAppSettings {
    Uuid appId;
    std::string language = "en";
    std::int64_t maxBytesPerTopic = 32768;
    std::int64_t maxTopics = 500;

    // The settings of an application that has none stored.
    static AuthoringNotesAppSettings defaults(const Uuid& appId) { return AuthoringNotesAppSettings{appId}; }

    friend bool operator==(const AuthoringNotesAppSettings&, const AuthoringNotesAppSettings&) = default;
};

struct AuthoringNotesIndex {
    AuthoringNotesAppSettings settings;
    std::vector<AuthoringNotesTopicSummary> topics; // by slug

    friend bool operator==(const AuthoringNotesIndex&, const AuthoringNotesIndex&) = default;
};

// A local delete the backend still owes.
struct AuthoringNotesTombstone {
    Uuid appId;
    std::string topic;
    Uuid lastServerId;
    TimePoint deletedAt;

    friend bool operator==(const AuthoringNotesTombstone&, const AuthoringNotesTombstone&) = default;
};

// One entry of a backend index, as reconcile input.
struct AuthoringNotesServerTopic {
    std::string topic;
    Uuid id;

    friend bool operator==(const AuthoringNotesServerTopic&, const AuthoringNotesServerTopic&) = default;
};

struct AuthoringNotesReconcilePlan {
    Uuid appId;
    std::vector<std::string> topicsToDownload;
    std::vector<std::string> topicsToDelete;

    friend bool operator==(const AuthoringNotesReconcilePlan&, const AuthoringNotesReconcilePlan&) = default;
};

// A refused local write. what() is the English description.
class AuthoringNotesError : public KelvoraError {
public:
    enum class Case { topicTooLarge, tooManyTopics, invalidTopicSlug };

    static AuthoringNotesError topicTooLarge(std::int64_t size, std::int64_t limit);
    static AuthoringNotesError tooManyTopics(std::int64_t limit);
    static AuthoringNotesError invalidTopicSlug(std::string slug);

    Case errorCase() const { return case_; }
    std::int64_t size() const { return size_; }
    std::int64_t limit() const { return limit_; }
    const std::string& slug() const { return slug_; }
    const std::string& errorDescription() const { return description(); }

    friend bool operator==(const AuthoringNotesError& a, const AuthoringNotesError& b) {
        return a.case_ == b.case_ && a.size_ == b.size_ && a.limit_ == b.limit_ && a.slug_ == b.slug_;
    }

private:
    AuthoringNotesError(Case c, std::string text, std::int64_t size, std::int64_t limit, std::string slug)
        : KelvoraError(std::move(text)), case_(c), size_(size), limit_(limit), slug_(std::move(slug)) {}

    Case case_;
    std::int64_t size_ = 0;
    std::int64_t limit_ = 0;
    std::string slug_;
};

// Throws invalidTopicSlug unless the slug is valid.
void requireValidTopicSlug(const std::string& slug);

// The timestamp text of the backend's notes records: UTC with milliseconds on write; read with or
// without fractional seconds. Absent or unreadable text gives no date.
std::optional<std::string> formatNotesTimestamp(const std::optional<TimePoint>& date);
std::optional<TimePoint> parseNotesTimestamp(const std::optional<std::string>& text);

// Log pieces: the 36-character upper-case id, its first 8 characters ("nil" when absent), and a
// bracketed list of at most 12 entries followed by ",+N more".
std::string notesIdText(const Uuid& id);
std::string shortNotesId(const std::optional<Uuid>& id);
std::string notesLogList(const std::vector<std::string>& entries);

} // namespace kelvora
