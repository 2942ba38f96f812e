/*
 * Keeps each recognition result beside a copy of the pixels and settings that gave it, so that an
 * equal request can be answered without running the engine again. An Ask copies and hashes the
 * input once; find looks it up, and after a miss the same Ask can be moved into store. The index
 * holds positions in the deque, which only grows until clear, so positions and the addresses
 * handed out hold until then.
 */
#include "vision/text/EngineReadings.h"

#include <leptonica/allheaders.h>

#include <functional>
#include <utility>

namespace kelvora {

bool EngineReadings::imageOf(const Pix* pix, Image& image) {
    Pix* p = const_cast<Pix*>(pix);
    // A colormapped image is read through its colours; those are not compared.
    if (!p || pixGetColormap(p)) return false;
    image.width = pixGetWidth(p);
    image.height = pixGetHeight(p);
    image.depth = pixGetDepth(p);
    image.xres = pixGetXRes(p);
    image.yres = pixGetYRes(p);
    const l_uint32* data = pixGetData(p);
    if (!data) return false;
    const std::size_t wpl = static_cast<std::size_t>(pixGetWpl(p));
    image.data.assign(data, data + wpl * static_cast<std::size_t>(image.height));
    // The bits past a row's last pixel are not promised to be zero: they would tell alike images apart.
    const std::size_t bits = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.depth);
    // At 8 bits and 5 pixels a row takes 40 bits: used is 1 and rest 8, so word 1 keeps its top 8
    // bits, where the leftmost pixels are packed, and later words become zero.
    const std::size_t used = bits / 32, rest = bits % 32;
    for (std::size_t row = 0; row < static_cast<std::size_t>(image.height); ++row)
        for (std::size_t k = used; k < wpl; ++k)
            image.data[row * wpl + k] &= k == used && rest ? ~std::uint32_t{0} << (32 - rest) : 0;
    return true;
}

std::uint64_t EngineReadings::hashOf(const Image& image, const EngineReadingSettings& settings) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const std::uint32_t v : image.data) mix(v);
    mix(static_cast<std::uint64_t>(image.width) << 32 | static_cast<std::uint32_t>(image.height));
    mix(static_cast<std::uint64_t>(image.depth));
    mix(reinterpret_cast<std::uintptr_t>(settings.engine));
    mix(static_cast<std::uint64_t>(settings.mode) << 8 | static_cast<std::uint32_t>(settings.choiceMode));
    mix(std::hash<std::string>{}(settings.allowed));
    mix(std::hash<std::string>{}(settings.barred));
    return h;
}

// image_ is declared before comparable_, so it is already constructed when imageOf fills it.
EngineReadings::Ask::Ask(const Pix* pix, EngineReadingSettings settings)
    : settings_(std::move(settings)), comparable_(imageOf(pix, image_)) {
    if (comparable_) hash_ = hashOf(image_, settings_);
}

const EngineReading* EngineReadings::find(const Ask& ask) const {
    if (!ask.comparable_) return nullptr;
    const auto [first, last] = index_.equal_range(ask.hash_);
    for (auto it = first; it != last; ++it) {
        const Entry& e = readings_[it->second];
        // Different inputs can share a hash, so only full equality counts as a match.
        if (e.settings == ask.settings_ && e.image == ask.image_) return &e.reading;
    }
    return nullptr;
}

const EngineReading& EngineReadings::store(Ask ask, EngineReading reading) {
    // An image that cannot be compared is kept all the same, never found: current_ may point at it.
    readings_.push_back({std::move(ask.settings_), std::move(ask.image_), std::move(reading)});
    // The moves above leave comparable_ and hash_ intact.
    if (ask.comparable_) index_.emplace(ask.hash_, readings_.size() - 1);
    return readings_.back().reading;
}

const EngineReading* EngineReadings::current(const void* engine) const {
    const auto it = current_.find(engine);
    return it == current_.end() ? nullptr : it->second;
}

void EngineReadings::forget(const void* engine) {
    current_.erase(engine);
    // Only the index entries go: erasing from readings_ would shift the positions the others hold,
    // so size() does not shrink.
    for (auto it = index_.begin(); it != index_.end();)
        it = readings_[it->second].settings.engine == engine ? index_.erase(it) : std::next(it);
}

// Pointers got from find, store or current dangle after this.
void EngineReadings::clear() {
    index_.clear();
    readings_.clear();
    current_.clear();
}

} // namespace kelvora
