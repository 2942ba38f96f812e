#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct Pix;

namespace kelvora {

// One reading as the engine gave it, in the pixels of the image it read.
struct EngineReading {
    struct Symbol {
        std::string text;
        int left = 0, top = 0, right = 0, bottom = 0;
        float confidence = 0;  // 0..1
        std::string alternative;
        float alternativeShare = 0;
    };
    struct Word {
        int line = 0;
        float confidence = 0;  // 0..1
        int left = 0, top = 0, right = 0, bottom = 0;
        std::vector<Symbol> symbols;
        bool blank = false;  // the engine read a symbol of only a space or a direction mark
    };
    bool recognized = false;
    std::vector<Word> words;
};

// What decides a reading besides the pixels: the engine, its page mode and the settings in force.
struct EngineReadingSettings {
    const void* engine = nullptr;
    int mode = 0;
    std::string allowed;
    std::string barred;
    int choiceMode = 0;

    bool operator==(const EngineReadingSettings&) const = default;
};

// The readings done for one screenshot. The stages ask for the same line at the same size with
// the same model and settings more than once (a reading tried first, then again as a fallback);
// the second ask takes the first reading, which the engine would give again.
class EngineReadings {
    struct Image {
        int width = 0, height = 0, depth = 0, xres = 0, yres = 0;
        std::vector<std::uint32_t> data;
        bool operator==(const Image&) const = default;
    };

public:
    // One ask's pixels and settings, copied and hashed once for the find and the store after it.
    class Ask {
    public:
        Ask(const Pix* pix, EngineReadingSettings settings);

    private:
        friend class EngineReadings;
        EngineReadingSettings settings_;
        Image image_;
        bool comparable_ = false;  // a colormapped image is never found
        std::uint64_t hash_ = 0;
    };

    // The reading stored for these pixels and settings, or null.
    const EngineReading* find(const Ask& ask) const;
    const EngineReading& store(Ask ask, EngineReading reading);
    const EngineReading* find(const Pix* pix, const EngineReadingSettings& settings) const { return find(Ask(pix, settings)); }
    const EngineReading& store(const Pix* pix, const EngineReadingSettings& settings, EngineReading reading) {
        return store(Ask(pix, settings), std::move(reading));
    }

    // The reading an engine holds now, as after its last recognition (null when none).
    void setCurrent(const void* engine, const EngineReading* reading) { current_[engine] = reading; }
    const EngineReading* current(const void* engine) const;

    // An engine was dropped: another may come at its address.
    void forget(const void* engine);
    void clear();
    std::size_t size() const { return readings_.size(); }

private:
    struct Entry {
        EngineReadingSettings settings;
        Image image;
        EngineReading reading;
    };
    static bool imageOf(const Pix* pix, Image& image);
    static std::uint64_t hashOf(const Image& image, const EngineReadingSettings& settings);

    std::deque<Entry> readings_;  // stable addresses for current_
    std::unordered_multimap<std::uint64_t, std::size_t> index_;
    std::map<const void*, const EngineReading*> current_;
};

} // namespace kelvora
