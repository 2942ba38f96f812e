/*
 * Pins down how AvdInfo turns an emulator's config text into the values shown for it. Text goes
 * through parseIni into a key-value map, fromConfig builds a record from that map plus the run
 * state, serial and folder it is handed, and the text, image, path and rank methods derive their
 * answers from the record's fields. Several tests skip the first steps and set map entries or
 * fields directly, so that one derivation is checked alone.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "devices/android/avd/AvdInfo.h"

namespace kelvora {
namespace {

const std::string kAvdInfoDash = "\u2014";

TEST(AvdInfoTest, ParseIniTrimsSkipsCommentsAndKeepsLastDuplicate) {
    const auto config = AvdInfo::parseIni(
        "  hw.lcd.width =  1080 \r\n"
        "# commented = out\n"
        "[header]\n"
        "; semi = pair\n"
        "path=/a=b\n"
        "\ttarget\t=\tandroid-33\n"
        "target=android-34\n"
        "empty=\n"
        "noequals\n");
    // A line is split at its first equals sign and both sides are trimmed, so path keeps /a=b.
    // Lines without an equals sign are dropped, which also disposes of the section header. A
    // semicolon does not start a comment here, so that line is stored under the key "; semi". The
    // five entries are width, semi, path, target and empty.
    EXPECT_EQ(config.at("hw.lcd.width"), "1080");
    EXPECT_EQ(config.at("path"), "/a=b");
    EXPECT_EQ(config.at("target"), "android-34");
    EXPECT_EQ(config.at("; semi"), "pair");
    EXPECT_EQ(config.at("empty"), "");
    EXPECT_FALSE(config.contains("# commented"));
    EXPECT_EQ(config.size(), 5u);
}

TEST(AvdInfoTest, AndroidVersionText) {
    // A minor level is looked up by its whole part but printed in full: 36.1 gives Android 16 with
    // API 36.1. Levels without a known name, such as 20 and 37, fall back to the bare API number,
    // and a target that holds no number after the prefix comes back unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"android-34", "Android 14 (API 34)"},
        {"android-36.1", "Android 16 (API 36.1)"},
        {"android-32", "Android 12L (API 32)"},
        {"android-21", "Android 5.0 (API 21)"},
        {"android-19", "API 19"},
        {"android-20", "API 20"},
        {"android-37", "API 37"},
        {"android-UpsideDownCake", "android-UpsideDownCake"},
        {"Google Inc.:Google APIs:33", "Google Inc.:Google APIs:33"},
        {"android-", "android-"},
    };
    for (const auto& [target, text] : cases) EXPECT_EQ(AvdInfo::androidVersionText(target), text) << target;
    // Sixteen names fit one for each level from 21 to 36, so adding a level means raising this
    // count and moving the API 37 case above.
    EXPECT_EQ(AvdInfo::apiVersionNames().size(), 16u);
}

TEST(AvdInfoTest, FromConfigFillsFieldsAndFallbacks) {
    const auto config = AvdInfo::parseIni(
        "avd.ini.displayname=Pixel 7 API 34\ntarget=android-34\nhw.lcd.width=1080\nhw.lcd.height=2400\n"
        "hw.lcd.density=420\nabi.type=arm64-v8a\nimage.sysdir.1=system-images/android-34/google_apis/arm64-v8a/\n");
    const auto a = AvdInfo::fromConfig("Pixel_7", config, true, false, "emulator-5554", "/avd/Pixel_7.avd");
    EXPECT_EQ(a.displayName, "Pixel 7 API 34");
    EXPECT_EQ(a.apiLevel, "android-34");
    EXPECT_EQ(a.androidVersion, "Android 14 (API 34)");
    EXPECT_EQ(a.screenSizeText(), "1080 \u00D7 2400");
    EXPECT_EQ(a.densityText(), "420 dpi");
    EXPECT_EQ(a.abi, "arm64-v8a");
    EXPECT_TRUE(a.isRunning);
    EXPECT_FALSE(a.isStopping);
    EXPECT_EQ(a.emulatorSerial, "emulator-5554");
    EXPECT_EQ(a.id(), "Pixel_7");

    // A key that is present but empty differs from a missing one: the display name stays empty
    // here, while the record built from an empty map below falls back to its name. A width without
    // a height gives no screen size, and 420dpi is not a whole number, so both texts become the
    // dash.
    const auto bare = AvdInfo::fromConfig("Bare", AvdInfo::parseIni("target=\nhw.lcd.width=1080\nhw.lcd.density=420dpi\n"
                                                                    "avd.ini.displayname=\n"),
                                          false, false, std::nullopt, std::nullopt);
    EXPECT_EQ(bare.displayName, "");
    EXPECT_EQ(bare.apiLevel, "");
    EXPECT_EQ(bare.androidVersion, kAvdInfoDash);
    EXPECT_EQ(bare.abi, kAvdInfoDash);
    EXPECT_EQ(bare.screenSizeText(), kAvdInfoDash);
    EXPECT_EQ(bare.densityText(), kAvdInfoDash);
    EXPECT_FALSE(bare.systemImageDir);

    const auto none = AvdInfo::fromConfig("None", {}, false, false, std::nullopt, std::nullopt);
    EXPECT_EQ(none.displayName, "None");
    EXPECT_EQ(none.androidVersion, kAvdInfoDash);
}

TEST(AvdInfoTest, WholeNumberReading) {
    // The whole text has to be a number that fits 64 signed bits: 9223372036854775808 is one past
    // the maximum and gives no value. The map is built by hand, so parseIni's trimming does not
    // run and the trailing space in "12 " counts as a stray character.
    const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
        {"+12", 12}, {"-7", -7}, {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt}, {"", std::nullopt}, {"12 ", std::nullopt}, {"+", std::nullopt},
        {"1e3", std::nullopt}, {"\u0661", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(AvdInfo::fromConfig("n", {{"hw.lcd.density", text}}, false, false, {}, {}).density, value) << text;
}

TEST(AvdInfoTest, SystemImageVariantRootAndPath) {
    struct Case {
        std::optional<std::string> dir;
        std::string variant;
        std::optional<bool> root;
    };
    // The playstore folder name begins with google_apis, so matching that shorter text first would
    // wrongly report a rootable image. An unrecognised folder leaves root capability empty,
    // meaning not known, rather than false.
    const Case cases[] = {
        {"system-images/android-34/google_apis_playstore/arm64-v8a/", "play", false},
        {"system-images/android-35/google_apis/x86_64/", "googleApis", true},
        {"system-images/android-30/AOSP_atd/x86/", "aosp", true},
        {"system-images/android-29/default/x86/", "aosp", true},
        {"system-images/android-29/tv/x86/", "unknown", std::nullopt},
        {"", "unknown", std::nullopt},
        {std::nullopt, "unknown", std::nullopt},
    };
    for (const auto& c : cases) {
        AvdInfo a;
        a.systemImageDir = c.dir;
        EXPECT_EQ(a.systemImageVariant(), c.variant) << c.dir.value_or("<none>");
        EXPECT_EQ(a.rootCapable(), c.root) << c.dir.value_or("<none>");
    }
    AvdInfo a;
    a.systemImageDir = "system-images/android-35/google_apis/x86_64/";
    EXPECT_EQ(a.systemImagePath("/sdk"), "/sdk/system-images/android-35/google_apis/x86_64");
    EXPECT_EQ(a.systemImagePath("/sdk/"), "/sdk//system-images/android-35/google_apis/x86_64");
    a.systemImageDir = "x//";
    // Just one trailing slash is taken off the image folder, so x// becomes x/ and the result is
    // /r/x/. The SDK root is joined as given, hence the double slash in the case above.
    EXPECT_EQ(a.systemImagePath("/r"), "/r/x/");
    a.systemImageDir = "";
    EXPECT_FALSE(a.systemImagePath("/sdk"));
}

TEST(AvdInfoTest, StatusSortRank) {
    struct Case {
        bool running, cached, stopping;
        std::optional<std::string> serial;
        int rank;
    };
    // The checks run in order: stopping wins over everything, then running without a serial (still
    // booting), running with one, cached data, and the rest. The last row shows that a serial left
    // on a record that is not running does not raise its rank.
    const Case cases[] = {
        {true, true, true, "emulator-5554", 0},
        {false, false, true, std::nullopt, 0},
        {true, true, false, std::nullopt, 1},
        {true, false, false, "emulator-5554", 2},
        {false, true, false, std::nullopt, 3},
        {false, false, false, "emulator-5554", 4},
    };
    for (const auto& c : cases) {
        AvdInfo a;
        a.isRunning = c.running;
        a.hasCachedData = c.cached;
        a.isStopping = c.stopping;
        a.emulatorSerial = c.serial;
        EXPECT_EQ(a.statusSortRank(), c.rank);
    }
}

TEST(AvdInfoTest, EqualityAndHashingCoverOptionalSerial) {
    AvdInfo a;
    a.name = "Pixel";
    AvdInfo b = a;
    b.emulatorSerial = "emulator-5554";
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());
    // The hash contract demands equal hashes for equal records but allows unequal records to
    // collide. This asks for more: the serial has to take part in the hash, although id stays the
    // same.
    EXPECT_NE(std::hash<AvdInfo>{}(a), std::hash<AvdInfo>{}(b));
    std::unordered_set<AvdInfo> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
} // namespace kelvora
