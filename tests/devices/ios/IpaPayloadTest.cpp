/*
 * Checks how an IPA's entry names are searched for the app bundle and for its Info.plist. Both
 * functions work on the list of names alone, so no archive is needed.
 */
#include <gtest/gtest.h>

#include "devices/ios/IpaPayload.h"

namespace kelvora {
namespace {

using Names = std::vector<std::string>;

TEST(IpaPayloadTest, ListsTheFirstBundleOfThePayloadFolder) {
    // Matching is case-sensitive and looks only at direct children of Payload: Demo.APP and
    // x/Inner.app do not count. A bundle needs no folder entry of its own, as A.app shows. A
    // double slash makes an empty child name, so Skip.app is passed over, while a bare .app is
    // accepted.
    const struct {
        Names names;
        bool hasFolder;
        bool hasFile;
        std::optional<std::string> firstApp;
    } cases[] = {
        {{}, false, false, std::nullopt},
        {{"Demo.app/Demo", "payload/A.app/A"}, false, false, std::nullopt},
        {{"Payload"}, false, true, std::nullopt},
        {{"Payload/", "Payload/readme.txt", "Payload/Demo.APP/Demo"}, true, false, std::nullopt},
        {{"Payload/A.app/Info.plist", "Payload/B.app/B"}, true, false, "A.app"},
        {{"Payload/x/Inner.app/y", "Payload/Late.app/"}, true, false, "Late.app"},
        {{"Payload//Skip.app/z", "Payload/.app"}, true, false, ".app"},
    };
    for (const auto& c : cases) {
        const auto payload = IpaPayload::list(c.names);
        EXPECT_EQ(payload.hasFolder, c.hasFolder) << ::testing::PrintToString(c.names);
        EXPECT_EQ(payload.hasFile, c.hasFile) << ::testing::PrintToString(c.names);
        EXPECT_EQ(payload.firstApp, c.firstApp) << ::testing::PrintToString(c.names);
    }

    // Many other children before the bundle: one pass, the bundle still found.
    Names crowded;
    for (int i = 0; i < 300'000; ++i) crowded.push_back("Payload/f" + std::to_string(i));
    crowded.push_back("Payload/Z.app/Z");
    EXPECT_EQ(IpaPayload::list(crowded).firstApp, "Z.app");
}

TEST(IpaPayloadTest, FindsTheInfoPlistOfABundleByItsThreePieces) {
    // Empty pieces are dropped here, so doubled, leading and trailing slashes do no harm. Exactly
    // three pieces must remain: the framework's plist has five and is skipped, giving index 1.
    // With two bundles the first match wins.
    const struct {
        Names names;
        std::optional<std::size_t> index;
    } cases[] = {
        {{"Payload/App.app/Frameworks/X.framework/Info.plist", "Payload/App.app/Info.plist"}, 1},
        {{"Payload//App.app/Info.plist"}, 0},
        {{"/Payload/App.app/Info.plist/"}, 0},
        {{"payload/App.app/Info.plist", "Payload/App.APP/Info.plist", "Payload/App.app/info.plist"}, std::nullopt},
        {{"Payload/App.app", "Payload/Info.plist", "Payload/App.app/Info.plist/x"}, std::nullopt},
        {{"Payload/A.app/Info.plist", "Payload/B.app/Info.plist"}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IpaPayload::findInfoPlist(c.names), c.index) << ::testing::PrintToString(c.names);
}

} // namespace
} // namespace kelvora
