#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/bricks/BrickTestSupport.h"
#include "logs/RunText.h"

namespace kelvora::testing {

// A brick fixture on a W x H white screen whose recognized blocks the test sets, with a step
// builder and the brick's run through the executor's entry.
class ScreenBrickFixture : public BrickFixture {
protected:
    static constexpr int W = 400;
    static constexpr int H = 800;

    ScreenBrickFixture() { driver->setStanding(pngBytes(W, H, 0xffffff)); }

    void screenReads(const std::vector<std::pair<std::string, PixelRect>>& blocks) {
        std::vector<TextObservation> observations;
        for (const auto& [text, box] : blocks) observations.push_back(FakeTextRecognizer::observation(text, box, W, H));
        recognizer->setObservations(observations);
    }
    // A blank step of the brick at position 2 (log lines say "[3]").
    static ScriptStep step(BrickType type, std::optional<std::string> target = std::nullopt) {
        ScriptStep s;
        s.brickType = type;
        s.orderIndex = 2;
        s.targetText = std::move(target);
        return s;
    }
    BrickExecutionResult run(const ScriptStep& s) { return executor->execute(s, context); }
    // A found element as a search step stored it, with no frame stamp (freshness unchecked).
    void storeElement(int x, int y, std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt) {
        context.foundElementX = x;
        context.foundElementY = y;
        context.foundElementWidth = width;
        context.foundElementHeight = height;
        context.foundElementFrame.reset();
    }
    bool logged(const std::string& line) const {
        const auto lines = brickLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

} // namespace kelvora::testing
