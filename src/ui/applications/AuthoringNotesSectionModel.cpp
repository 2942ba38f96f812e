/*
 * Turns the section's user actions and sync signals into store calls on the executor, then folds
 * the results back into the model's state and emits changed() for the view to redraw. The index
 * and the bodies are read on separate paths, and each path has counters that let a late result be
 * recognised and dropped. Save, delete, reset and language change exclude one another through
 * isBusy_. The first three drop the cached bodies they touched or replace them, then read the
 * index again and stay busy until that read ends. The language change gets its new index straight
 * from the store.
 */
#include "ui/applications/AuthoringNotesSectionModel.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "config/AppSignals.h"

namespace kelvora::ui {

namespace {

// Adapts the concrete store to the interface by passing the calls on. It borrows the store, so the
// store must outlive the adapter.
class ForwardingNotesStore final : public AuthoringNotesStoring {
public:
    explicit ForwardingNotesStore(AuthoringNotesStore& store) : store_(store) {}
    AuthoringNotesIndexResult index(const Uuid& appId) override { return store_.index(appId); }
    AuthoringNotesTopicResult readTopic(const Uuid& appId, const std::string& topic) override {
        return store_.readTopic(appId, topic);
    }
    AuthoringNotesTopicResult writeTopic(const Uuid& appId, const std::string& topic, const std::string& notes,
                                         const std::string& kind, const std::string& description,
                                         std::stop_token stop) override {
        return store_.writeTopic(appId, topic, notes, kind, description, std::move(stop));
    }
    bool deleteTopic(const Uuid& appId, const std::string& topic, std::stop_token stop) override {
        return store_.deleteTopic(appId, topic, std::move(stop));
    }
    void resetAll(const Uuid& appId, std::stop_token stop) override { store_.resetAll(appId, std::move(stop)); }
    AuthoringNotesIndexResult setLanguage(const Uuid& appId, const std::string& language, std::stop_token stop) override {
        return store_.setLanguage(appId, language, std::move(stop));
    }

private:
    AuthoringNotesStore& store_;
};

} // namespace

std::unique_ptr<AuthoringNotesStoring> AuthoringNotesStoring::over(AuthoringNotesStore& store) {
    return std::make_unique<ForwardingNotesStore>(store);
}

AuthoringNotesSectionModel::AuthoringNotesSectionModel(const Uuid& appId, AuthoringNotesStoring* store,
                                                       AppSignals* signals, WorkExecutor& executor, QObject* parent)
    : QObject(parent), appId_(appId), store_(store), executor_(executor) {
    // With no signals or no store there is no subscription, and the index is then read only when
    // something calls loadIndex() or finishes a write.
    if (signals && store_) syncObserver_ = poster_.relay(signals->teamSyncDidComplete, [this](int) { refreshAfterSync(); });
}

void AuthoringNotesSectionModel::setTopicPendingDeletion(std::optional<std::string> topic) {
    topicPendingDeletion_ = std::move(topic);
    Q_EMIT changed();
}

std::vector<std::string> AuthoringNotesSectionModel::languageOptions() const {
    std::vector<std::string> options(languageCodes.begin(), languageCodes.end());
    // An index in "pl" yields 13 options with "pl" first, while one in "de" leaves the twelve as
    // they are. Without an index the twelve are returned alone.
    if (index_ && std::find(options.begin(), options.end(), index_->dto.language) == options.end())
        options.insert(options.begin(), index_->dto.language);
    return options;
}

std::int64_t AuthoringNotesSectionModel::totalBytes() const {
    std::int64_t total = 0;
    if (index_)
        for (const auto& topic : index_->dto.topics) total += topic.size;
    return total;
}

std::string AuthoringNotesSectionModel::kilobytes(std::int64_t bytes) {
    // 1536 bytes give "1.5 KB".
    return fmt::format("{:.1f} KB", static_cast<double>(bytes) / 1024.0);
}

std::string AuthoringNotesSectionModel::editorSizeLine() const {
    // Integer division drops a partial kilobyte of the limit: 32768 gives 32, 33000 also gives 32.
    // The draft's size counts bytes, so a Cyrillic letter adds two.
    const std::int64_t limit = index_ ? index_->dto.maxBytesPerTopic / 1024 : 32;
    return fmt::format("{:.1f} KB / {} KB", static_cast<double>(draftNotes_.size()) / 1024.0, limit);
}

// Without a store `then` runs at once, inside this call. With one it runs after the result has
// arrived, even when that result was too old to be applied.
void AuthoringNotesSectionModel::requestIndex(bool visible, std::function<void()> then) {
    if (!store_) {
        if (then) then();
        return;
    }
    // Numbers the reads in the order they were asked for. If read 2 lands first, indexApplied_
    // becomes 2, and read 1 then fails the test 1 > 2 and leaves the index alone.
    const auto generation = ++indexRequested_;
    if (visible) {
        // A count rather than a flag, because visible reads can overlap: when the first of two
        // ends, one is left and the loading row stays.
        ++visibleLoads_;
        isLoading_ = true;
        Q_EMIT changed();
    }
    const auto finish = [this, visible] {
        if (!visible) return;
        isLoading_ = --visibleLoads_ > 0;
    };
    backgroundCall(
        executor_, poster_, generations_, "notes " + std::to_string(++requestCounter_),
        [store = store_, appId = appId_] { return store->index(appId); },
        [this, generation, visible, finish, then](AuthoringNotesIndexResult result) {
            // An index read before the one shown (a slow sync refresh) is older news.
            if (generation > indexApplied_) {
                indexApplied_ = generation;
                index_ = std::move(result);
                if (visible) errorMessage_.reset();
            }
            // The loading state and whatever `then` clears, such as isBusy_, change before the one
            // changed() below, so the view sees them together. This also runs for a dropped
            // result, or visibleLoads_ would not come back to zero.
            finish();
            if (then) then();
            Q_EMIT changed();
        },
        [this, visible, finish, then](const WorkError& error) {
            if (visible) errorMessage_ = error.text();
            finish();
            // A visible read must run `then` on failure too, because the writes clear isBusy_
            // there. A failed quiet read skips it, so the open body is not read again.
            if (visible && then) then();
            Q_EMIT changed();
        });
}

void AuthoringNotesSectionModel::loadIndex() { requestIndex(true, {}); }

// The index goes first and the open body follows once it has arrived. Which topic is open is
// checked at that moment, not when the signal came.
void AuthoringNotesSectionModel::refreshAfterSync() {
    if (!store_) return;
    requestIndex(false, [this] {
        // A body being edited keeps the user's draft in view: it is not read again.
        // Shares the generation of a read already under way, so neither drops the other.
        if (expandedTopic_ && expandedTopic_ != editingTopic_)
            readBody(*expandedTopic_, bodyGeneration(*expandedTopic_), true);
    });
}

// A topic without a counter reports 0 and gets no map entry, so a refresh can use the value as it
// is.
unsigned long long AuthoringNotesSectionModel::bodyGeneration(const std::string& topic) const {
    const auto it = bodyGenerations_.find(topic);
    return it == bodyGenerations_.end() ? 0 : it->second;
}

void AuthoringNotesSectionModel::toggle(const std::string& topic) {
    if (expandedTopic_ == topic) {
        expandedTopic_.reset();
        editingTopic_.reset();
        Q_EMIT changed();
        return;
    }
    expandedTopic_ = topic;
    editingTopic_.reset();
    Q_EMIT changed();
    // A body already read is shown from the cache. A failed read leaves no entry in bodies_, so
    // opening the topic again retries it.
    if (!bodies_.count(topic)) loadBody(topic);
}

void AuthoringNotesSectionModel::loadBody(const std::string& topic) {
    if (!store_) return;
    bodyErrors_.erase(topic);
    // Raising the counter makes earlier reads of this topic stale: a read begun at 1 is dropped
    // once this one holds 2.
    const auto generation = ++bodyGenerations_[topic];
    Q_EMIT changed();
    readBody(topic, generation, false);
}

void AuthoringNotesSectionModel::readBody(const std::string& topic, unsigned long long generation, bool quiet) {
    // The epoch covers a reset, which must outdate reads of whatever topic at once. The generation
    // covers one topic, so saving one leaves reads of the others valid.
    const auto epoch = bodyEpoch_;
    // Deleted, reset or saved since the read began: the read is stale.
    const auto current = [this, topic, epoch, generation] {
        return epoch == bodyEpoch_ && generation == bodyGeneration(topic);
    };
    backgroundCall(
        executor_, poster_, generations_, "notes " + std::to_string(++requestCounter_),
        [store = store_, appId = appId_, topic] { return store->readTopic(appId, topic); },
        [this, topic, current, quiet](AuthoringNotesTopicResult result) {
            if (!current()) return;
            bodies_[topic] = std::move(result);
            if (!quiet) errorMessage_.reset();
            Q_EMIT changed();
        },
        [this, topic, current, quiet](const WorkError& error) {
            // After a quiet failure the body already on screen stays as it is.
            if (quiet || !current()) return;
            bodyErrors_[topic] = error.text();
            Q_EMIT changed();
        });
}

// Needs a body that has been read, otherwise nothing happens. The draft is a copy, so typing
// leaves the cached body unchanged and cancelling has nothing to undo.
void AuthoringNotesSectionModel::beginEditing(const std::string& topic) {
    const auto it = bodies_.find(topic);
    if (it == bodies_.end()) return;
    draftNotes_ = it->second.dto.notes;
    draftKind_ = it->second.dto.kind;
    draftDescription_ = it->second.dto.description;
    errorMessage_.reset();
    editingTopic_ = topic;
    Q_EMIT changed();
}

void AuthoringNotesSectionModel::cancelEditing() {
    editingTopic_.reset();
    errorMessage_.reset();
    Q_EMIT changed();
}

// Ends a failed write. The editor and its draft are left alone, so the user can save again without
// retyping.
void AuthoringNotesSectionModel::fail(const WorkError& error) {
    errorMessage_ = error.text();
    isBusy_ = false;
    Q_EMIT changed();
}

void AuthoringNotesSectionModel::save() {
    if (!store_ || !editingTopic_ || isBusy_) return;
    const auto topic = *editingTopic_;
    isBusy_ = true;
    Q_EMIT changed();
    // The task gets its own copies of the topic and draft, so typing during the write does not
    // alter what is stored.
    backgroundCall(
        executor_, poster_, generations_, "notes " + std::to_string(++requestCounter_),
        [store = store_, appId = appId_, topic, notes = draftNotes_, kind = draftKind_,
         description = draftDescription_](std::stop_token stop) {
            return store->writeTopic(appId, topic, notes, kind, description, stop);
        },
        [this, topic](AuthoringNotesTopicResult result) {
            bodies_[topic] = std::move(result);
            // A read that began before the save could bring back the old text, and the new number
            // makes it stale.
            ++bodyGenerations_[topic];
            editingTopic_.reset();
            errorMessage_.reset();
            requestIndex(true, [this] { isBusy_ = false; });
        },
        [this](const WorkError& error) { fail(error); });
}

void AuthoringNotesSectionModel::confirmDelete() {
    if (!topicPendingDeletion_) return;
    // Copied first, because the reset on the next line destroys the string.
    const auto topic = *topicPendingDeletion_;
    topicPendingDeletion_.reset();
    Q_EMIT changed();
    deleteTopic(topic);
}

void AuthoringNotesSectionModel::deleteTopic(const std::string& topic) {
    if (!store_ || isBusy_) return;
    isBusy_ = true;
    Q_EMIT changed();
    backgroundCall(
        executor_, poster_, generations_, "notes " + std::to_string(++requestCounter_),
        [store = store_, appId = appId_, topic](std::stop_token stop) { store->deleteTopic(appId, topic, stop); },
        [this, topic] {
            bodies_.erase(topic);
            // The counter survives the deletion. Were it erased with the body, a topic created
            // again under this name would restart at 0 and could match an old read.
            ++bodyGenerations_[topic];
            // Another topic may have been opened while the deletion ran, and that one stays open.
            if (expandedTopic_ == topic) expandedTopic_.reset();
            errorMessage_.reset();
            requestIndex(true, [this] { isBusy_ = false; });
        },
        [this](const WorkError& error) { fail(error); });
}

void AuthoringNotesSectionModel::performReset() {
    if (!store_ || isBusy_) return;
    isBusy_ = true;
    Q_EMIT changed();
    backgroundCall(
        executor_, poster_, generations_, "notes " + std::to_string(++requestCounter_),
        [store = store_, appId = appId_](std::stop_token stop) { store->resetAll(appId, stop); },
        [this] {
            bodies_.clear();
            // Clearing the map cannot reach reads still under way for topics without a cached
            // body; the new epoch outdates them as well.
            ++bodyEpoch_;
            expandedTopic_.reset();
            editingTopic_.reset();
            errorMessage_.reset();
            requestIndex(true, [this] { isBusy_ = false; });
        },
        [this](const WorkError& error) { fail(error); });
}

// Choosing the language the index already has writes nothing. The answer counts as a new index
// read: if five were requested it takes number 6, and read 5 arriving later is dropped.
void AuthoringNotesSectionModel::changeLanguage(const std::string& language) {
    if (!store_ || isBusy_) return;
    if (index_ && index_->dto.language == language) return;
    isBusy_ = true;
    Q_EMIT changed();
    backgroundCall(
        executor_, poster_, generations_, "notes " + std::to_string(++requestCounter_),
        [store = store_, appId = appId_, language](std::stop_token stop) {
            return store->setLanguage(appId, language, stop);
        },
        [this](AuthoringNotesIndexResult result) {
            // Newer than any index read still on its way.
            indexApplied_ = ++indexRequested_;
            index_ = std::move(result);
            errorMessage_.reset();
            // The answer already holds the full index, so nothing more is read and the section is
            // free at once.
            isBusy_ = false;
            Q_EMIT changed();
        },
        [this](const WorkError& error) { fail(error); });
}

} // namespace kelvora::ui
