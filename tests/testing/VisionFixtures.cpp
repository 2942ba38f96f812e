/*
 * Supplies image tests with input: screenshots from the fixture folder, read with their labels,
 * cropped or in gray, and words and pictures built in memory. Leptonica does the pixel work, and
 * its raw results are handed to owning wrappers. A missing fixture throws, so a test stops there
 * instead of running on empty data.
 */
#include "testing/VisionFixtures.h"

#include <leptonica/allheaders.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

#include "support/FileUtil.h"

namespace kelvora::testing {

std::filesystem::path visionFixtures() {
    return std::filesystem::path(KELVORA_TESTS_SOURCE_DIR) / "vision" / "fixtures";
}

// Parses screens.json on each call and returns the first screen whose file name matches; its
// labels keep the order of the JSON.
FixtureScreen fixtureScreen(const std::string& file) {
    const auto json = nlohmann::json::parse(readFile(visionFixtures() / "screens.json").value());
    for (const auto& s : json.at("screens")) {
        if (s.at("file") != file) continue;
        FixtureScreen out{file, s.at("languages").get<std::vector<std::string>>(), {}};
        for (const auto& l : s.at("labels")) {
            const auto& b = l.at("box");
            out.labels.push_back({l.at("text").get<std::string>(),
                                  {b[0].get<int>(), b[1].get<int>(), b[2].get<int>(), b[3].get<int>()},
                                  l.at("kind").get<std::string>()});
        }
        return out;
    }
    throw std::runtime_error("no fixture " + file);
}

ScreenImage fixtureCrop(const std::string& file, const PixelRect& part) {
    const auto image = ScreenImage::load(visionFixtures() / file);
    if (!image) throw std::runtime_error("no fixture " + file);
    Box* box = boxCreate(part.x, part.y, part.width, part.height);
    // Leptonica clips the box to the image, so a part reaching over the edge gives a smaller crop,
    // and one wholly outside gives null. The box is still ours to destroy.
    auto crop = ScreenImage::adopt(pixClipRectangle(image->pix(), box, nullptr));
    boxDestroy(&box);
    if (!crop) throw std::runtime_error("cannot crop " + file);
    return *crop;
}

PixPtr fixtureGray(const std::string& file) {
    const auto image = ScreenImage::load(visionFixtures() / file);
    if (!image) throw std::runtime_error("no fixture " + file);
    return PixPtr(pixConvertRGBToLuminance(image->pix()));
}

RecognizedWord engineWord(const std::vector<std::pair<std::string, PixelRect>>& symbols, float confidence) {
    RecognizedWord w;
    for (const auto& [text, box] : symbols) {
        w.symbols.push_back({text, box, confidence});
        w.text += text;
        // The word's box grows to cover the symbol boxes, while its text joins theirs in the given
        // order.
        w.box = w.box.united(box);
    }
    w.confidence = confidence;
    return w;
}

ScreenImage paintedImage(int w, int h, const std::function<std::uint32_t(int x, int y)>& rgb) {
    Pix* pix = pixCreate(w, h, 32);
    if (!pix) throw std::runtime_error("cannot create an image");
    // Leptonica keeps red in the top byte and leaves the lowest for alpha, hence the shift:
    // 0xFF8000 is stored as 0xFF800000.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixSetPixel(pix, x, y, rgb(x, y) << 8);
    return *ScreenImage::adopt(pix);
}

} // namespace kelvora::testing
