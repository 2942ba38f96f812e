#pragma once

// Screens for the brick tests that read several different screens in one run: each screen is a
// W x H picture told apart by the colour of its top-left pixel, and the recognizer answers every
// read of it (any pass, any number of times) with the blocks registered for that colour.
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/bricks/screen/ScreenBrickTestSupport.h"
#include "testing/VisionFixtures.h"

namespace kelvora::testing {

class KeyedRecognizer final : public TextRecognizer {
public:
    void set(std::uint32_t key, std::vector<TextObservation> observations) {
        std::lock_guard lock(mutex_);
        readings_[key] = std::move(observations);
    }
    std::vector<std::string> supportedRecognitionLanguages(RecognitionLevel) override { return {"en-US"}; }
    std::map<std::string, std::vector<ComputeDevice>> supportedComputeStageDevices() override {
        return {{"main", {ComputeDevice::cpu}}};
    }
    std::vector<TextObservation> recognize(const ScreenImage& image, const TextRecognitionRequest&,
                                           std::stop_token) override {
        std::lock_guard lock(mutex_);
        const auto it = readings_.find(image.rgbAt(0, 0));
        return it == readings_.end() ? std::vector<TextObservation>{} : it->second;
    }

private:
    std::mutex mutex_;
    std::map<std::uint32_t, std::vector<TextObservation>> readings_;
};

using Blocks = std::vector<std::pair<std::string, PixelRect>>;

// The scripted driver, except that chosen gestures report that they were not dispatched (they
// are recorded all the same): refuse("tap", 2) refuses the second tap, counting refused ones.
class RefusingDriver final : public DeviceDriver {
public:
    explicit RefusingDriver(std::shared_ptr<ScriptedDriver> inner) : inner_(std::move(inner)) {}
    void refuse(const std::string& kind, int nth) {
        std::lock_guard lock(mutex_);
        refused_[kind].insert(nth);
    }
    bool captureScreenshot(const std::filesystem::path& destination) override {
        return inner_->captureScreenshot(destination);
    }
    std::optional<PixelSize> screenPixelSize(const std::filesystem::path& screenshot) override {
        return inner_->screenPixelSize(screenshot);
    }
    bool tap(int x, int y, std::optional<int> width, std::optional<int> height) override {
        const bool delivered = inner_->tap(x, y, width, height);
        return counted("tap") && delivered;
    }
    bool longPress(int x, int y, std::optional<int> width, std::optional<int> height, int durationMs) override {
        const bool delivered = inner_->longPress(x, y, width, height, durationMs);
        return counted("longPress") && delivered;
    }
    bool swipe(int x, int y, int toX, int toY, std::optional<int> width, std::optional<int> height,
               int durationMs) override {
        const bool delivered = inner_->swipe(x, y, toX, toY, width, height, durationMs);
        return counted("swipe") && delivered;
    }

private:
    bool counted(const std::string& kind) {
        std::lock_guard lock(mutex_);
        return !refused_[kind].contains(++counts_[kind]);
    }
    std::shared_ptr<ScriptedDriver> inner_;
    std::mutex mutex_;
    std::map<std::string, std::set<int>> refused_;
    std::map<std::string, int> counts_;
};

class KeyedScreenFixture : public ScreenBrickFixture {
protected:
    KeyedScreenFixture() {
        finder = std::make_shared<ScreenTextFinder>(ScreenTextFinder::Accuracy::accurate,
                                                    std::vector<std::string>{"en-US"}, keyed);
        executor = makeExecutor();
        context.deviceDriverOverride = refusing;
    }
    // The PNG of the screen `key` (not white), read as `blocks`; `paint` colours the rest.
    std::string screen(std::uint32_t key, const Blocks& blocks,
                       const std::function<std::uint32_t(int x, int y)>& paint = {}, int width = W,
                       int height = H) {
        std::vector<TextObservation> observations;
        for (const auto& [text, box] : blocks) {
            observations.push_back(FakeTextRecognizer::observation(text, box, width, height));
        }
        keyed->set(key, std::move(observations));
        return pngBytes(paintedImage(width, height, [&](int x, int y) {
            if (x == 0 && y == 0) return key;
            return paint ? paint(x, y) : 0xffffffu;
        }));
    }
    // Queues the screens the driver's captures write, in order.
    void captures(const std::vector<std::string>& screens) {
        for (const auto& s : screens) driver->enqueue(s);
    }
    bool exists(const std::string& file) const { return std::filesystem::exists(context.logFolderURL / file); }

    std::shared_ptr<KeyedRecognizer> keyed = std::make_shared<KeyedRecognizer>();
    std::shared_ptr<RefusingDriver> refusing = std::make_shared<RefusingDriver>(driver);
};

} // namespace kelvora::testing
