#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "notes/AuthoringNotesStore.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class AppSignals;
}

namespace kelvora::ui {

// What the notes section reads and writes; the process's AuthoringNotesStore behind it in
// production, a fake in tests. Every call blocks (the writes on the backend) and throws its
// error.
class AuthoringNotesStoring {
public:
    virtual ~AuthoringNotesStoring() = default;
    virtual AuthoringNotesIndexResult index(const Uuid& appId) = 0;
    virtual AuthoringNotesTopicResult readTopic(const Uuid& appId, const std::string& topic) = 0;
    virtual AuthoringNotesTopicResult writeTopic(const Uuid& appId, const std::string& topic, const std::string& notes,
                                                 const std::string& kind, const std::string& description,
                                                 std::stop_token stop) = 0;
    virtual bool deleteTopic(const Uuid& appId, const std::string& topic, std::stop_token stop) = 0;
    virtual void resetAll(const Uuid& appId, std::stop_token stop) = 0;
    virtual AuthoringNotesIndexResult setLanguage(const Uuid& appId, const std::string& language,
                                                  std::stop_token stop) = 0;

    // The store of the process, forwarded unchanged.
    static std::unique_ptr<AuthoringNotesStoring> over(AuthoringNotesStore& store);
};

// One application's authoring notes as its detail window shows them: the index, the open
// topic and the bodies read so far, the editor's draft, and the writes through the store. A
// result is applied only while it is the newest of its kind: an index older than one already
// shown, or a body read before its topic was deleted or reset, is dropped. UI thread only;
// every store call runs on the executor.
class AuthoringNotesSectionModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::array<std::string_view, 12> languageCodes{
        "en", "ru", "uk", "es", "it", "pt-BR", "de", "fr", "zh-Hans", "zh-Hant", "ja", "ko"};
    static constexpr std::array<std::string_view, 6> topicKinds{"general", "flow",    "screens",
                                                                "recipes", "traps",   "environment"};

    // `store` null: the section shows only its title and subtitle and no operation acts.
    AuthoringNotesSectionModel(const Uuid& appId, AuthoringNotesStoring* store, AppSignals* signals,
                               WorkExecutor& executor, QObject* parent = nullptr);

    bool hasStore() const { return store_ != nullptr; }
    const std::optional<AuthoringNotesIndexResult>& index() const { return index_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    const std::optional<std::string>& expandedTopic() const { return expandedTopic_; }
    const std::map<std::string, AuthoringNotesTopicResult>& bodies() const { return bodies_; }
    const std::map<std::string, std::string>& bodyErrors() const { return bodyErrors_; }
    bool isBusy() const { return isBusy_; }
    const std::optional<std::string>& editingTopic() const { return editingTopic_; }
    const std::string& draftNotes() const { return draftNotes_; }
    const std::string& draftKind() const { return draftKind_; }
    const std::string& draftDescription() const { return draftDescription_; }
    void setDraftNotes(std::string text) { draftNotes_ = std::move(text); }
    void setDraftKind(std::string kind) { draftKind_ = std::move(kind); }
    void setDraftDescription(std::string text) { draftDescription_ = std::move(text); }
    const std::optional<std::string>& topicPendingDeletion() const { return topicPendingDeletion_; }
    void setTopicPendingDeletion(std::optional<std::string> topic);

    // The languages the picker offers: the index's own first when it is not one of the twelve.
    std::vector<std::string> languageOptions() const;
    // The sizes of every topic of the index, summed.
    std::int64_t totalBytes() const;
    // The editor's "%.1f KB / %d KB" (UTF-8 bytes of the draft; 32 KB without an index).
    std::string editorSizeLine() const;
    // "%.1f KB" with a point in any locale.
    static std::string kilobytes(std::int64_t bytes);

    void loadIndex();
    void refreshAfterSync();
    void toggle(const std::string& topic);
    void loadBody(const std::string& topic);
    void beginEditing(const std::string& topic);
    void cancelEditing();
    void save();
    void confirmDelete();
    void performReset();
    void changeLanguage(const std::string& language);

Q_SIGNALS:
    void changed();

private:
    // Reads the index; `visible` shows the loading row; `then` runs once it has ended.
    void requestIndex(bool visible, std::function<void()> then);
    void deleteTopic(const std::string& topic);
    // `quiet`: a failure changes nothing and a success leaves the error line (a sync refresh).
    void readBody(const std::string& topic, unsigned long long generation, bool quiet);
    void fail(const WorkError& error);
    unsigned long long bodyGeneration(const std::string& topic) const;

    Uuid appId_;
    AuthoringNotesStoring* store_;
    WorkExecutor& executor_;

    std::optional<AuthoringNotesIndexResult> index_;
    bool isLoading_ = true;
    std::optional<std::string> errorMessage_;
    std::optional<std::string> expandedTopic_;
    std::map<std::string, AuthoringNotesTopicResult> bodies_;
    std::map<std::string, std::string> bodyErrors_;
    bool isBusy_ = false;
    std::optional<std::string> editingTopic_;
    std::string draftNotes_;
    std::string draftKind_ = "general";
    std::string draftDescription_;
    std::optional<std::string> topicPendingDeletion_;

    // Index results apply newest first; body results only while their topic's generation holds.
    unsigned long long indexRequested_ = 0;
    unsigned long long indexApplied_ = 0;
    int visibleLoads_ = 0;
    std::map<std::string, unsigned long long> bodyGenerations_;
    unsigned long long bodyEpoch_ = 0;
    unsigned long long requestCounter_ = 0;

    UiPoster poster_{this};
    RequestGenerations generations_;
    Connection syncObserver_;
};

} // namespace kelvora::ui
