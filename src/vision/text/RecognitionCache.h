#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/ScreenImage.h"
#include "vision/text/TextRecognizer.h"

namespace kelvora {

// What makes two recognitions give the same answer: the pixels and the request's settings.
struct RecognitionCacheKey {
    ScreenImage::ContentKey content{};
    RecognitionLevel level = RecognitionLevel::accurate;
    std::string languages;  // the engine's resolved language set, e.g. "rus+eng"
    bool languageCorrection = true;
    std::vector<std::string> customWords;

    bool operator==(const RecognitionCacheKey&) const = default;
};

// The most recent recognition results, least recently used dropped first. Thread-safe.
class RecognitionCache {
public:
    explicit RecognitionCache(std::size_t capacity = 32) : capacity_(capacity) {}

    std::optional<std::vector<TextObservation>> find(const RecognitionCacheKey& key);
    void store(const RecognitionCacheKey& key, std::vector<TextObservation> observations);
    std::size_t size() const;
    void clear();

private:
    using Entry = std::pair<RecognitionCacheKey, std::vector<TextObservation>>;

    std::size_t capacity_;
    mutable std::mutex lock_;
    std::list<Entry> entries_;  // most recently used first
};

} // namespace kelvora
