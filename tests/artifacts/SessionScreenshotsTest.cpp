/*
 * Checks which PNG files of a session are collected as screenshots and in what order, and that the
 * screenshot encoder produces JPEG. The collector looks in screenshots/script first, then in
 * screenshots, then in the session folder itself. Intermediate captures are filtered by name,
 * except in the script folder.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "artifacts/transfer/ScreenshotWebPEncoder.h"
#include "artifacts/transfer/SessionScreenshots.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

class SessionScreenshotsTest : public ::testing::Test {
protected:
    TempDir dir{"kelvora-shots"};
    fs::path session = dir / "analysis" / "script" / "session"; // names above the session folder do not count

    void touch(const fs::path& relative) { testing::writeTextFile(session / relative, "png"); }

    // Paths relative to the session folder keep the expected lists free of the random temporary
    // directory.
    std::vector<std::string> names(const std::vector<fs::path>& files) {
        std::vector<std::string> out;
        for (const auto& f : files) out.push_back(fs::relative(f, session).string());
        return out;
    }
};

TEST_F(SessionScreenshotsTest, TheScriptFolderWinsAndKeepsEveryCapture) {
    // The _find name would be dropped in the plain screenshots folder; here it stays.
    touch("screenshots/script/step3_find.png");
    touch("screenshots/script/step1.PNG");
    touch("screenshots/direct.png");
    EXPECT_EQ(names(collectSessionScreenshots(session)),
              (std::vector<std::string>{"screenshots/script/step1.PNG", "screenshots/script/step3_find.png"}));
}

TEST_F(SessionScreenshotsTest, IntermediateCapturesAreDroppedInCodePointOrder) {
    // The popup, find and wait_change names are dropped whatever their case. So are the .jpeg, the
    // dot file and folder.png, which is a directory. In code point order Z precedes a, and shot10
    // precedes shot2 because '1' is less than '2'.
    for (const char* name : {"login_popup_a.png", "Step_FIND.png", "x_wait_change_.png", "step2.png", "final.png",
                             "shot10.png", "shot2.png", "Z.png", "a.png", "screenshot.jpeg", ".thumb.png",
                             "folder.png/inner.png"})
        touch(fs::path("screenshots") / name);
    touch("outside.png");
    EXPECT_EQ(names(collectSessionScreenshots(session)),
              (std::vector<std::string>{"screenshots/Z.png", "screenshots/a.png", "screenshots/final.png",
                                        "screenshots/shot10.png", "screenshots/shot2.png", "screenshots/step2.png"}));
}

TEST_F(SessionScreenshotsTest, WithoutAScreenshotsFolderTheSessionFolderIsListed) {
    touch("b_assert_absent.png");
    touch("b.png");
    touch("A.png");
    EXPECT_EQ(names(collectSessionScreenshots(session)), (std::vector<std::string>{"A.png", "b.png"}));
    // An absent folder gives an empty list, not an exception.
    EXPECT_TRUE(collectSessionScreenshots(dir / "absent").empty());
    EXPECT_TRUE(listPNGFiles(dir / "absent").empty());
}

TEST_F(SessionScreenshotsTest, CanonicallyEquivalentNamesSortAlike) {
    // By raw bytes the order would be e+accent, f, precomposed é. Both spellings must compare as
    // the same letter, after f, so that _1 and _2 decide between them.
    touch("e\xCC\x81_2.png"); // e + combining acute
    touch("\xC3\xA9_1.png");  // precomposed é
    touch("f.png");
    EXPECT_EQ(names(listPNGFiles(session)),
              (std::vector<std::string>{"f.png", "\xC3\xA9_1.png", "e\xCC\x81_2.png"}));
}

TEST(ScreenshotWebPEncoderTest, EncodesJpegOnly) {
    const auto image = ScreenImage::filled(64, 48, 0x3366CC);
    const auto jpeg = ScreenshotWebPEncoder::encode(image, true, ScreenshotWebPEncoder::uploadQuality);
    ASSERT_GE(jpeg.size(), 4u);
    // FF D8 FF is how a JPEG stream starts.
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    const auto decoded = ScreenImage::decode(jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 64);
    try {
        // With the flag false the encoder must throw instead of quietly returning JPEG bytes.
        ScreenshotWebPEncoder::encode(image, false, 0.85);
        ADD_FAILURE() << "WebP is not offered";
    } catch (const ScreenshotWebPEncoder::EncoderError& e) {
        EXPECT_EQ(e.kind(), ScreenshotWebPEncoder::EncoderError::Case::cannotCreateDestination);
    }
}

} // namespace
} // namespace kelvora
