#pragma once

// Stand-ins for the artifact API and the direct PUT, shared by the upload tests.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "artifacts/api/ArtifactApiClientProtocol.h"
#include "artifacts/upload/UploadSessionArtifactsUseCase.h"
#include "config/AppSignals.h"
#include "persistence/ModelStore.h"
#include "persistence/PersistentSessionUploadStateRepository.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "persistence/PersistentUploadQueueRepository.h"
#include "support/FileUtil.h"

namespace kelvora::testing {

// The upload queue, upload states and artifact rows in a fresh store, on a manual clock.
struct UploadStores {
    explicit UploadStores(std::string_view prefix) : dir(prefix) {}

    TempDir dir;
    ModelStore store{dir / "default.store"};
    ManualClock clock;
    AppSignals signals;
    PersistentUploadQueueRepository queue{store};
    PersistentSessionUploadStateRepository states{store, clock, signals};
    PersistentTestSessionArtifactRepository artifacts{store};
};

// Answers presign with one PUT URL per item (or `onPresign`), register with one summary per
// item (or `onRegister`); records what it was sent.
class FakeArtifactApi final : public ArtifactApiClientProtocol {
public:
    std::vector<PresignArtifactResponseDTO::Item> presign(const Uuid& sessionId,
                                                          const std::vector<PresignArtifactRequestDTO::Item>& items,
                                                          std::stop_token) override {
        {
            std::lock_guard lock(mutex);
            presigned.push_back(items);
        }
        if (onPresign) return onPresign(items);
        std::vector<PresignArtifactResponseDTO::Item> out;
        for (std::size_t i = 0; i < items.size(); ++i) {
            PresignArtifactResponseDTO::Item answer;
            answer.artifactId = Uuid::generate();
            answer.putUrl = "http://storage.test/" + sessionId.toString() + "/" + answer.artifactId.toString();
            answer.requiredHeaders = std::map<std::string, std::string>{{"Content-Type", items[i].storageContentType}};
            answer.storageKey = sessionId.toString() + "/" + answer.artifactId.toString();
            out.push_back(answer);
        }
        return out;
    }
    std::vector<ArtifactSummaryDTO> registerArtifacts(const Uuid& sessionId,
                                                      const std::vector<RegisterArtifactRequestDTO::Item>& items,
                                                      std::stop_token) override {
        {
            std::lock_guard lock(mutex);
            registered.push_back(items);
        }
        if (onRegister) return onRegister(sessionId, items);
        return summaries(sessionId, items);
    }
    ArtifactDownloadResponseDTO downloadURL(const Uuid&, const Uuid&, std::stop_token) override {
        throw std::logic_error("not used");
    }

    static std::vector<ArtifactSummaryDTO> summaries(const Uuid& sessionId,
                                                     const std::vector<RegisterArtifactRequestDTO::Item>& items) {
        std::vector<ArtifactSummaryDTO> out;
        for (const auto& item : items)
            out.push_back({item.artifactId, sessionId, item.kind, item.originalContentType, item.isCompressed,
                           item.sizeBytes, item.sha256, "2026-03-01T09:15:02.500Z"});
        return out;
    }

    std::function<std::vector<PresignArtifactResponseDTO::Item>(const std::vector<PresignArtifactRequestDTO::Item>&)>
        onPresign;
    std::function<std::vector<ArtifactSummaryDTO>(const Uuid&, const std::vector<RegisterArtifactRequestDTO::Item>&)>
        onRegister;
    std::mutex mutex;
    std::vector<std::vector<PresignArtifactRequestDTO::Item>> presigned;
    std::vector<std::vector<RegisterArtifactRequestDTO::Item>> registered;
};

// The direct PUT: fails for the files named in `failing`, records the order of starts and how
// many PUTs had finished when each started. With `rendezvous` set, a PUT waits (a bounded
// wait) until the other PUTs of its group of that many (of `expected` in all) have started,
// so PUTs that really run together are seen together.
class FakePut {
public:
    UploadSessionArtifactsUseCase::PutFile function() {
        return [this](const std::filesystem::path& file, const std::string& url,
                      const std::map<std::string, std::string>&, std::stop_token) { put(file, url); };
    }
    void put(const std::filesystem::path& file, const std::string& url) {
        std::unique_lock lock(mutex_);
        ++inFlight_;
        maxInFlight_ = std::max(maxInFlight_, inFlight_);
        finishedAtStart_.push_back(finished_);
        urls_.push_back(url);
        changed_.notify_all();
        if (rendezvous > 0) {
            // Until every PUT of this one's group of `rendezvous` has started.
            const auto group = (urls_.size() - 1) / static_cast<std::size_t>(rendezvous) + 1;
            const auto until = std::min(static_cast<std::size_t>(expected), group * static_cast<std::size_t>(rendezvous));
            changed_.wait_for(lock, std::chrono::seconds(10), [this, until] { return urls_.size() >= until; });
        }
        --inFlight_;
        ++finished_;
        changed_.notify_all();
        if (failing.contains(file.filename().string())) throw std::runtime_error("PUT refused");
    }
    int calls() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(urls_.size());
    }
    int maxInFlight() const {
        std::lock_guard lock(mutex_);
        return maxInFlight_;
    }
    std::vector<int> finishedAtStart() const {
        std::lock_guard lock(mutex_);
        return finishedAtStart_;
    }

    std::set<std::string> failing; // file names
    int rendezvous = 0;
    int expected = 0;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int inFlight_ = 0;
    int maxInFlight_ = 0;
    int finished_ = 0;
    std::vector<int> finishedAtStart_;
    std::vector<std::string> urls_;
};

} // namespace kelvora::testing
