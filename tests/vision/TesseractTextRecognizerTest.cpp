/*
 * Checks text recognition on stored screenshots together with the parts around it: language codes,
 * the thread that runs jobs, and image decoding. The parameterized suite sends whole screens
 * through ScreenTextFinder and compares the blocks with labelled boxes, while the other recognizer
 * tests each build a recognizer of their own and call it directly. Results are cached by image
 * content and request, so the later image tests, which pin what makes two images equal, also cover
 * what the cache test depends on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <leptonica/allheaders.h>
#include <thread>

#include "support/Text.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "testing/VisionFixtures.h"
#include "vision/text/OcrWorker.h"
#include "vision/text/PixelRect.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScreenTextFinder.h"
#include "vision/text/TesseractLanguageCodes.h"
#include "vision/text/TesseractTextRecognizer.h"

namespace kelvora {
namespace {

using testing::fixtureCrop;
using testing::fixtureScreen;
using testing::visionFixtures;

// Recognition may return a typographic or a straight apostrophe, so both sides of a comparison go
// through here.
std::string plainQuotes(const std::string& s) { return text::replacingAll(s, "\u2019", "'"); }

// Edges of a block within `tolerance` pixels of the label's ink.
bool near(const ScreenRect& b, const PixelRect& l, double tolerance) {
    // All four edges are compared, so a block merged with its right-hand neighbour fails on its
    // right edge even though its left edge fits.
    return std::abs(b.x - l.x) <= tolerance && std::abs(b.y - l.y) <= tolerance &&
           std::abs(b.x + b.width - l.right()) <= tolerance && std::abs(b.y + b.height - l.bottom()) <= tolerance;
}

// The parameter is the file name of a fixture screen, from which the test's name is made too.
class TesseractTextRecognizerFixtureTest : public ::testing::TestWithParam<const char*> {};

// Labels come back as blocks of their own, their boxes within a few pixels of the text; a screen
// may have two that do not (merged with a neighbour or misread). Keys, captions on colour,
// hints and labels under a scrim must at least be found inside a block lying on them.
TEST_P(TesseractTextRecognizerFixtureTest, FindsTheLabelsOfTheScreen) {
    const auto s = fixtureScreen(GetParam());
    // The process-wide recognizer: its English engine is already warm from the language list.
    ScreenTextFinder finder(ScreenTextFinder::Accuracy::accurate, ScreenTextFinder::recognitionLanguages(s.languages));
    const auto blocks = finder.recognizeText(visionFixtures() / s.file, false, std::nullopt);
    int notOwn = 0;
    for (const auto& label : s.labels) {
        const std::string wanted = plainQuotes(label.text);
        // A label's own block has exactly its text and every edge within 6 px.
        const bool own = std::any_of(blocks.begin(), blocks.end(), [&](const ScreenTextCandidateInfo& b) {
            return plainQuotes(b.text) == wanted && near(b.boundingBox, label.box, 6);
        });
        // The weaker match takes a block that merely contains the text, provided the label's
        // centre lies in it. A block "Cancel OK" would do for the label "OK" this way, but not as
        // its own.
        const bool found = own || std::any_of(blocks.begin(), blocks.end(), [&](const ScreenTextCandidateInfo& b) {
            const auto& r = b.boundingBox;
            const double cx = label.box.centerX(), cy = label.box.centerY();
            return plainQuotes(b.text).find(wanted) != std::string::npos && cx >= r.x && cx <= r.x + r.width &&
                   cy >= r.y && cy <= r.y + r.height;
        });
        if (!own) ++notOwn;
        // Labels of kind "text" are only counted, so one of them may be missing altogether; any
        // other kind must at least pass the weaker match.
        if (label.kind != "text") {
            EXPECT_TRUE(found) << label.kind << " not found: " << label.text;
        }
    }
    // The allowance is per screen and covers labels of every kind, including those found inside a
    // larger block.
    EXPECT_LE(notOwn, 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, TesseractTextRecognizerFixtureTest,
                         ::testing::Values("pin_keypad.png", "coloured_buttons.png", "login_form.png",
                                           "dialog_over_scrim.png", "dark_mode_settings.png",
                                           "permission_dialog_en.png", "permission_dialog_ru.png",
                                           "bottom_tab_bar.png", "popup_list.png", "settings_list.png",
                                           "outlined_chips.png", "status_bar_battery.png"),
                         [](const auto& info) {
                             // GoogleTest wants parameter names of letters and digits only, and
                             // unique within the suite: "pin_keypad.png" becomes "pinkeypad". Two
                             // files differing only in underscores or extension would clash.
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '_');
                             return name;
                         });

TEST(TesseractTextRecognizerTest, ASecondRequestForTheSameImageComesFromTheCache) {
    // A recognizer of its own starts with an empty count, which lets the checks below use absolute
    // numbers.
    TesseractTextRecognizer recognizer;
    const PixelRect dialog{90, 1500, 900, 480};
    const auto image = fixtureCrop("dialog_over_scrim.png", dialog);
    TextRecognitionRequest request;
    request.recognitionLanguages = {"en-US"};
    const auto first = recognizer.recognize(image, request);
    // The same pixels made again are the same image.
    const auto second = recognizer.recognize(fixtureCrop("dialog_over_scrim.png", dialog), request);
    // Still 1 after two calls: the second crop is a separate object, so the hit rests on content
    // and not on identity.
    EXPECT_EQ(recognizer.recognitionCount(), 1u);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first.empty());

    request.usesLanguageCorrection = false;  // another key
    recognizer.recognize(image, request);
    EXPECT_EQ(recognizer.recognitionCount(), 2u);
    request.recognitionLanguages = {"en"};  // resolves to the same engine languages as before
    recognizer.recognize(image, request);
    EXPECT_EQ(recognizer.recognitionCount(), 2u);

    // A screenshot file read twice is recognized once, the repeat known by its bytes.
    TempDir dir("kelvora-cache");
    image.writePng(dir / "screen.png");
    std::filesystem::copy_file(dir / "screen.png", dir / "again.png");
    request.usesLanguageCorrection = true;
    // The count rises to 3 although pixels and settings match the first request: an image loaded
    // from a file has another key than one cropped in memory. Only the second file, with the same
    // bytes, hits the cache.
    const auto fromFile = recognizer.recognize(*ScreenImage::load(dir / "screen.png"), request);
    EXPECT_EQ(recognizer.recognitionCount(), 3u);
    EXPECT_EQ(recognizer.recognize(*ScreenImage::load(dir / "again.png"), request), fromFile);
    EXPECT_EQ(recognizer.recognitionCount(), 3u);
    // These come from two separate recognitions, so equality shows that the PNG round trip and the
    // "en" spelling change nothing in the result.
    EXPECT_EQ(fromFile, first);
}

TEST(TesseractTextRecognizerTest, BlankAndTinyImagesGiveNoText) {
    TesseractTextRecognizer recognizer;
    TextRecognitionRequest request;
    EXPECT_TRUE(recognizer.recognize(ScreenImage::filled(1080, 2400, 0xffffff), request).empty());
    EXPECT_TRUE(recognizer.recognize(ScreenImage::filled(1, 1, 0x000000), request).empty());
    // The fast level has to cope with a uniform image as well, here a dark one.
    request.level = RecognitionLevel::fast;
    EXPECT_TRUE(recognizer.recognize(ScreenImage::filled(300, 200, 0x202020), request).empty());
}

TEST(TesseractTextRecognizerTest, FastReadsThePageAndCutsRowsIntoLabels) {
    TesseractTextRecognizer recognizer;
    TextRecognitionRequest request;
    request.level = RecognitionLevel::fast;
    const auto image = fixtureCrop("dialog_over_scrim.png", {90, 1500, 900, 480});
    const auto blocks = ScreenTextFinder::extractCandidates(recognizer.recognize(image, request), image.width(),
                                                            image.height());
    // Whole texts are compared, so a row returned as one block "Cancel Discard" would satisfy
    // neither name, and "Discard draft?" does not count as "Discard".
    auto has = [&](const std::string& t) {
        return std::any_of(blocks.begin(), blocks.end(), [&](const auto& b) { return b.text == t; });
    };
    EXPECT_TRUE(has("Discard draft?"));
    EXPECT_TRUE(has("Cancel"));
    EXPECT_TRUE(has("Discard"));
}

TEST(TesseractTextRecognizerTest, CharacterRangesArePlacedFromSymbolBoxes) {
    TesseractTextRecognizer recognizer;
    const auto observations = recognizer.recognize(fixtureCrop("dark_mode_settings.png", {0, 800, 1080, 180}), {});
    const auto it = std::find_if(observations.begin(), observations.end(), [](const TextObservation& o) {
        return o.candidates.front().string() == "Mobile data";
    });
    ASSERT_NE(it, observations.end());
    const auto& text = it->candidates.front();
    // Ranges are start and length: in "Mobile data", {0, 6} is "Mobile", index 6 is the space and
    // {7, 4} is "data".
    const auto mobile = text.boundingBox({0, 6});
    const auto data = text.boundingBox({7, 4});
    ASSERT_TRUE(mobile && data);
    EXPECT_LT(mobile->x + mobile->width, data->x);
    // The outer edges of the two words must meet those of the whole observation, which a box
    // guessed from character counts would not ensure for the inner ones checked above.
    EXPECT_NEAR(mobile->x, it->boundingBox.x, 0.005);
    EXPECT_NEAR(data->x + data->width, it->boundingBox.x + it->boundingBox.width, 0.005);
}

TEST(TesseractTextRecognizerTest, ReportsTheInstalledLanguagesInTheSystemsForm) {
    TesseractTextRecognizer recognizer;
    const auto languages = recognizer.supportedRecognitionLanguages(RecognitionLevel::accurate);
    ASSERT_FALSE(languages.empty());
    EXPECT_EQ(languages.front(), "en-US");
    // Needs Russian trained data installed on the machine, as the next check does.
    EXPECT_THAT(languages, ::testing::Contains("ru-RU"));
    // The unknown "xx-YY" is dropped without an error, and English is appended though nobody asked
    // for it.
    EXPECT_EQ(recognizer.languageString({"ru-RU", "xx-YY"}), "rus+eng");
}

TEST(TesseractTextRecognizerTest, MissingTrainedDataFailsTheRequest) {
    TempDir empty("kelvora-tessdata");
    TesseractTextRecognizer::Options options;
    options.dataPath = empty.path();
    // Construction stands outside the EXPECT_THROW, so it must succeed with an empty data folder;
    // the error belongs to the first call that needs the languages.
    TesseractTextRecognizer recognizer(options);
    EXPECT_THROW(recognizer.supportedRecognitionLanguages(RecognitionLevel::accurate), TextRecognitionError);
}

TEST(TesseractLanguageCodesTest, MapsCodesBothWays) {
    EXPECT_EQ(TesseractLanguageCodes::toTesseract("en-US"), "eng");
    // Case does not matter and the region may be left out.
    EXPECT_EQ(TesseractLanguageCodes::toTesseract("EN"), "eng");
    EXPECT_EQ(TesseractLanguageCodes::toTesseract("ru-RU"), "rus");
    // The region is ignored here, whereas in "zh-Hant" below the script picks the variant.
    EXPECT_EQ(TesseractLanguageCodes::toTesseract("ru-UA"), "rus");
    EXPECT_EQ(TesseractLanguageCodes::toTesseract("zh-Hant"), "chi_tra");
    // A code already in Tesseract's form passes through unchanged.
    EXPECT_EQ(TesseractLanguageCodes::toTesseract("rus"), "rus");
    EXPECT_EQ(TesseractLanguageCodes::toTesseract("xx"), std::nullopt);
    EXPECT_EQ(TesseractLanguageCodes::toTesseract(""), std::nullopt);
    EXPECT_EQ(TesseractLanguageCodes::fromTesseract("eng"), "en-US");
    EXPECT_EQ(TesseractLanguageCodes::fromTesseract("chi_sim"), "zh-Hans");
    // Tesseract's "osd" data detects orientation and script and is no language, so it must not be
    // offered as one.
    EXPECT_EQ(TesseractLanguageCodes::fromTesseract("osd"), std::nullopt);
}

TEST(TesseractLanguageCodesTest, LanguageStringsKeepPriorityAndAddEnglish) {
    const std::vector<std::string> installed{"eng", "rus", "deu"};
    EXPECT_EQ(TesseractLanguageCodes::languageString({"ru-RU", "en-US"}, installed), "rus+eng");
    // The request's own languages first, English last: read after English, other scripts
    // come back as noise.
    EXPECT_EQ(TesseractLanguageCodes::languageString({"en", "ru"}, installed), "rus+eng");
    // Only English moves; the others keep the order of the request.
    EXPECT_EQ(TesseractLanguageCodes::languageString({"en-US", "de", "ru"}, installed), "deu+rus+eng");
    // Japanese is not installed and drops out, and "de-AT" maps to the "deu" already listed, which
    // is not repeated.
    EXPECT_EQ(TesseractLanguageCodes::languageString({"de", "ja", "de-AT"}, installed), "deu+eng");
    EXPECT_EQ(TesseractLanguageCodes::languageString({}, installed), "eng");
}

TEST(OcrWorkerTest, RunsJobsOnItsThreadAndPassesErrorsBack) {
    OcrWorker worker;
    bool onWorker = false;
    // run() returns only after the job has ended, so the plain bool can be read on the next line
    // without a lock.
    worker.run([&](std::stop_token) { onWorker = worker.isWorkerThread(); });
    EXPECT_TRUE(onWorker);
    EXPECT_FALSE(worker.isWorkerThread());
    // The exception is thrown on the worker's thread and must reach the caller with its type
    // intact.
    EXPECT_THROW(worker.run([](std::stop_token) { throw TextRecognitionError(TextRecognitionError::Case::recognitionFailed, "x"); }),
                 TextRecognitionError);
}

TEST(OcrWorkerTest, ACancelledCallerWaitsForItsJobToEndAndThrows) {
    OcrWorker worker;
    std::stop_source stop;
    // Atomic because the job, the canceller and the test's own thread share them.
    std::atomic<bool> started{false}, sawStop{false};
    std::thread canceller([&] {
        while (!started) std::this_thread::yield();
        // Requested only once the job has started, so the test covers stopping a running job and
        // not one still waiting.
        stop.request_stop();
    });
    EXPECT_THROW(worker.run(
                     [&](std::stop_token jobStop) {
                         started = true;
                         // Runs until the caller's stop reaches the job, as a recognition would.
                         while (!jobStop.stop_requested()) std::this_thread::yield();
                         // Set as the job's last act. Finding it true after run() has thrown shows
                         // that the caller waited for the job, whose captured references would
                         // otherwise dangle.
                         sawStop = true;
                     },
                     stop.get_token()),
                 CancellationError);
    // A std::thread destroyed while still joinable terminates the program.
    canceller.join();
    EXPECT_TRUE(sawStop);
    int runs = 0;
    // A cancelled job must not leave the worker stopped: the next one runs as usual, exactly once.
    worker.run([&](std::stop_token) { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST(ScreenImageTest, DecodesAndIdentifiesPixels) {
    // Unusable input gives an empty result instead of an exception, for bytes and for paths alike.
    EXPECT_FALSE(ScreenImage::decode(""));
    EXPECT_FALSE(ScreenImage::decode("not an image at all"));
    EXPECT_FALSE(ScreenImage::load("/nonexistent/screen.png"));
    TempDir dir("kelvora-image");
    const auto a = ScreenImage::filled(40, 30, 0x3366cc);
    a.writePng(dir / "a.png");
    const auto b = ScreenImage::load(dir / "a.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width(), 40);
    EXPECT_EQ(b->rgbAt(5, 5), 0x3366ccu);
    EXPECT_EQ(a.contentKey(), ScreenImage::filled(40, 30, 0x3366cc).contentKey());
    // One step of blue is enough for another key.
    EXPECT_NE(a.contentKey(), ScreenImage::filled(40, 30, 0x3366cd).contentKey());
    // Both images hold 1200 pixels of one colour, so the key has to take in the dimensions and not
    // just the pixel values.
    EXPECT_NE(a.contentKey(), ScreenImage::filled(30, 40, 0x3366cc).contentKey());
    // A truncated PNG is refused, not half read.
    const auto bytes = readFile(dir / "a.png").value();
    EXPECT_FALSE(ScreenImage::decode(bytes.substr(0, bytes.size() / 2)));
}

// Encoded bytes stating more pixels than the budget are refused before their pixels are
// decoded (a PNG of 20000 x 20000 is under 100 KB and would cost gigabytes).
TEST(ScreenImageTest, RefusesImagesOverThePixelBudgetFromTheirHeader) {
    // 8000 x 8000 is 64,000,000 pixels, over the budget of 50,000,000, yet at one bit each the
    // bitmap takes only about 8 MB here.
    Pix* bitmap = pixCreate(8000, 8000, 1);  // 64 megapixels, one bit each
    ASSERT_TRUE(bitmap);
    l_uint8* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(pixWriteMemPng(&data, &size, bitmap, 0.0f), 0);
    pixDestroy(&bitmap);
    // Copied with an explicit size since PNG data contains zero bytes; Leptonica's buffer can then
    // be freed.
    const std::string png(reinterpret_cast<const char*>(data), size);
    lept_free(data);

    testing::LogCapture log;
    EXPECT_FALSE(ScreenImage::decode(png));
    EXPECT_TRUE(log.contains("WARN", "ScreenImage", "Refused an image of 8000\u00D78000 pixels: more than 50000000 pixels"))
        << log.dump();
    // A GIF's stated screen is read here (Leptonica decodes a GIF to learn its size).
    EXPECT_FALSE(ScreenImage::decode(std::string("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00", 13)));
    // Two 0xFF bytes each for width and height read as 65535. The GIF above is only a 13-byte
    // header and screen description, its length given explicitly because a C string would end at
    // the first zero byte.
    EXPECT_TRUE(log.mentions("ScreenImage", "65535\u00D765535"));
    // A bare signature states no size and is refused too.
    EXPECT_FALSE(ScreenImage::decode("GIF89a"));
    EXPECT_FALSE(ScreenImage::decode("\x89PNG"));
}

// Bytes decoded once are known good: a repeat is identified by its bytes without decoding, and
// its pixels are decoded when asked for.
TEST(ScreenImageTest, ARepeatedFileIsTheSameImageAndDecodesOnDemand) {
    TempDir dir("kelvora-image");
    auto pix = ScreenImage::filled(64, 48, 0xffffff);
    pix.writePng(dir / "first.png");
    const auto bytes = readFile(dir / "first.png").value();
    writeFileAtomically(dir / "copy.png", bytes);
    const auto first = ScreenImage::load(dir / "first.png");
    const auto again = ScreenImage::load(dir / "copy.png");
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->contentKey(), again->contentKey());
    EXPECT_EQ(again->width(), 64);
    EXPECT_EQ(again->height(), 48);
    // The last valid pixel of 64 x 48; reading it makes the repeated image decode.
    EXPECT_EQ(again->rgbAt(63, 47), 0xffffffu);
    // One byte more is other content.
    const auto longer = ScreenImage::decode(bytes + std::string(1, '\0'));
    // A byte after the PNG's end does not stop it from decoding, but the key changes because it is
    // taken from the encoded bytes.
    ASSERT_TRUE(longer);
    EXPECT_NE(longer->contentKey(), first->contentKey());
    // Copies share the decoded pixels, from any thread.
    std::vector<std::jthread> readers;
    std::atomic<int> white{0};
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&, copy = *ScreenImage::load(dir / "copy.png")] { white += copy.rgbAt(1, 1) == 0xffffffu; });
    // Destroying a std::jthread joins it, so all four additions are done before the count is read.
    readers.clear();
    EXPECT_EQ(white.load(), 4);
}

} // namespace
} // namespace kelvora
