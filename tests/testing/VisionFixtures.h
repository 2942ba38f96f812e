#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/ScreenImage.h"

namespace kelvora::testing {

// The rendered phone screenshots of tests/vision/fixtures and their labels (screens.json).
struct FixtureLabel {
    std::string text;
    PixelRect box;
    std::string kind;
};

struct FixtureScreen {
    std::string file;
    std::vector<std::string> languages;
    std::vector<FixtureLabel> labels;
};

std::filesystem::path visionFixtures();
// Throws std::runtime_error for a screen that screens.json does not describe.
FixtureScreen fixtureScreen(const std::string& file);
// A part of a fixture screenshot: tests that need one dialog or one row read only that, which
// keeps real recognition quick.
ScreenImage fixtureCrop(const std::string& file, const PixelRect& part);

// A whole fixture screenshot in 8-bit gray, as the recognizer reads it.
PixPtr fixtureGray(const std::string& file);

// A word as the engine returns it: its symbols' texts and boxes, one confidence for all.
RecognizedWord engineWord(const std::vector<std::pair<std::string, PixelRect>>& symbols, float confidence = 0.8f);

// A w x h image whose pixel (x, y) is rgb(x, y) (0xRRGGBB).
ScreenImage paintedImage(int w, int h, const std::function<std::uint32_t(int x, int y)>& rgb);

} // namespace kelvora::testing
