/*
 * Checks a store of engine readings that is looked up by an image's pixels together with the
 * engine settings it was read under. A test draws a small image, stores a one-glyph reading for
 * it, then asks again with one thing changed: the pixels, the width, a setting, or the unused bits
 * at the end of each row. The rest covers the reading marked as current for an engine, and what
 * disappears when that engine is forgotten or the whole store is cleared.
 */
#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <functional>

#include "vision/text/EngineReadings.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

// A small grey line image with one dark bar.
PixPtr barLine(int barX) {
    PixPtr pix(pixCreate(40, 12, 8));
    pixSetAllArbitrary(pix.get(), 255);
    for (int y = 3; y < 9; ++y)
        for (int x = barX; x < barX + 4; ++x) pixSetPixel(pix.get(), x, y, 20);
    return pix;
}

EngineReading readingOfGlyph(const std::string& text) {
    EngineReading reading;
    reading.recognized = true;
    EngineReading::Word word;
    word.symbols.push_back({text, 1, 2, 3, 4, 0.9f, "", 0});
    reading.words.push_back(word);
    return reading;
}

// Only the addresses count, as the identities of two engines; the equal values play no part.
const int firstEngine = 0, secondEngine = 0;

TEST(EngineReadingsTest, FindsOnlyTheSamePixelsReadAlike) {
    EngineReadings readings;
    const EngineReadingSettings settings{&firstEngine, 7, "", "ABC", 0};
    const auto pix = barLine(5);
    readings.store(pix.get(), settings, readingOfGlyph("l"));

    const auto same = barLine(5);
    const EngineReading* found = readings.find(same.get(), settings);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->words.front().symbols.front().text, "l");

    const auto moved = barLine(6);
    EXPECT_EQ(readings.find(moved.get(), settings), nullptr);
    PixPtr wider(pixCreate(41, 12, 8));
    EXPECT_EQ(readings.find(wider.get(), settings), nullptr);

    struct Case {
        const char* what;
        std::function<void(EngineReadingSettings&)> change;
    };
    const std::vector<Case> cases = {
        {"engine", [](EngineReadingSettings& s) { s.engine = &secondEngine; }},
        {"mode", [](EngineReadingSettings& s) { s.mode = 13; }},
        {"allowed", [](EngineReadingSettings& s) { s.allowed = "0123456789"; }},
        {"barred", [](EngineReadingSettings& s) { s.barred = ""; }},
        {"choices", [](EngineReadingSettings& s) { s.choiceMode = 2; }},
    };
    for (const auto& c : cases) {
        // A fresh copy each time keeps a case one field away from the stored settings, so a hit
        // names the field the lookup ignored.
        auto other = settings;
        c.change(other);
        EXPECT_EQ(readings.find(pix.get(), other), nullptr) << c.what;
    }
}

TEST(EngineReadingsTest, BitsPastEachRowsLastPixelAreNotCompared) {
    EngineReadings readings;
    const EngineReadingSettings settings{&firstEngine, 7, "", "", 0};
    // 38 grey pixels fill nine words and a half of each row.
    PixPtr pix(pixCreate(38, 12, 8));
    pixSetAllArbitrary(pix.get(), 255);
    PixPtr padded(pixCopy(nullptr, pix.get()));
    // A row is 38 * 8 = 304 bits: nine words hold 288, and the last 16 sit in the high half of
    // word 9, as Leptonica keeps the leftmost pixel in the highest bits. The low half belongs to
    // no pixel.
    for (int y = 0; y < 12; ++y) {
        pixGetData(pix.get())[y * pixGetWpl(pix.get()) + 9] |= 0x0000FFFFu;
        pixGetData(padded.get())[y * pixGetWpl(padded.get()) + 9] &= 0xFFFF0000u;
    }
    readings.store(pix.get(), settings, readingOfGlyph("l"));
    EXPECT_NE(readings.find(padded.get(), settings), nullptr);
    // Pixel 37 is in bits 16 to 23 of that same word 9, so a comparison that skipped the partly
    // filled word would miss this change.
    pixSetPixel(padded.get(), 37, 5, 20);
    EXPECT_EQ(readings.find(padded.get(), settings), nullptr);
}

TEST(EngineReadingsTest, ADroppedEngineAndAClearedScreenFindNothing) {
    EngineReadings readings;
    const EngineReadingSettings settings{&firstEngine, 7, "", "", 0};
    const EngineReadingSettings other{&secondEngine, 7, "", "", 0};
    const auto pix = barLine(5);
    // What is current for the first engine has to outlast the second store below, which adds
    // another entry for the same pixels.
    readings.setCurrent(&firstEngine, &readings.store(pix.get(), settings, readingOfGlyph("l")));
    readings.setCurrent(&secondEngine, &readings.store(pix.get(), other, readingOfGlyph("I")));
    ASSERT_NE(readings.current(&firstEngine), nullptr);
    EXPECT_EQ(readings.current(&firstEngine)->words.front().symbols.front().text, "l");

    readings.forget(&firstEngine);
    EXPECT_EQ(readings.find(pix.get(), settings), nullptr);
    EXPECT_EQ(readings.current(&firstEngine), nullptr);
    ASSERT_NE(readings.find(pix.get(), other), nullptr);
    EXPECT_EQ(readings.current(&secondEngine)->words.front().symbols.front().text, "I");

    readings.clear();
    EXPECT_EQ(readings.find(pix.get(), other), nullptr);
    EXPECT_EQ(readings.current(&secondEngine), nullptr);
    EXPECT_EQ(readings.size(), 0u);
}

TEST(EngineReadingsTest, AColourMappedImageIsReadEveryTime) {
    EngineReadings readings;
    const EngineReadingSettings settings{&firstEngine, 7, "", "", 0};
    PixPtr pix(pixCreate(8, 8, 8));
    PIXCMAP* colours = pixcmapCreate(8);
    pixcmapAddColor(colours, 255, 255, 255);
    // The image owns the colour map from here on, so the map is not destroyed separately.
    pixSetColormap(pix.get(), colours);
    readings.store(pix.get(), settings, readingOfGlyph("x"));
    EXPECT_EQ(readings.find(pix.get(), settings), nullptr);
}

} // namespace
} // namespace kelvora
