/*
 * Stores settings in UserDefaults and reads them back through typed getters, in memory and through
 * a JSON file. File tests open a second instance on the same path to prove that each change
 * reached the disk without an explicit save. A file that cannot be used must be moved aside,
 * keeping its bytes, before new values are written.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

TEST(UserDefaultsTest, TypedReadsGiveNothingForAnotherType) {
    // Without a path the values live in memory, and file() is empty.
    UserDefaults d;
    d.setValue("text", "90");
    d.setValue("int", 90);
    d.setValue("whole", 3.0);
    d.setValue("fraction", 2.5);
    d.setValue("flag", true);
    d.setValue("list", nlohmann::json::array({"en", "de"}));
    d.setValue("mixed", nlohmann::json::array({"en", 1}));

    // The expected result of each getter for one key; nullopt means the stored type does not fit.
    // The text "90" is not converted to a number and true does not read as 1, but 3.0 is whole and
    // so reads as the integer 3, while 2.5 does not.
    struct Row {
        const char* key;
        std::optional<std::int64_t> integer;
        std::optional<double> number;
        std::optional<bool> boolean;
        std::optional<std::string> text;
    };
    const Row rows[] = {
        {"text", std::nullopt, std::nullopt, std::nullopt, "90"},
        {"int", 90, 90.0, std::nullopt, std::nullopt},
        {"whole", 3, 3.0, std::nullopt, std::nullopt},
        {"fraction", std::nullopt, 2.5, std::nullopt, std::nullopt},
        {"flag", std::nullopt, std::nullopt, true, std::nullopt},
        {"list", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"missing", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(d.integer(r.key), r.integer);
        EXPECT_EQ(d.number(r.key), r.number);
        EXPECT_EQ(d.boolean(r.key), r.boolean);
        EXPECT_EQ(d.string(r.key), r.text);
    }
    EXPECT_EQ(d.stringArray("list"), (std::vector<std::string>{"en", "de"}));
    // One element that is not a string rejects the whole list; it is not filtered out.
    EXPECT_FALSE(d.stringArray("mixed").has_value());
    EXPECT_FALSE(d.stringArray("text").has_value());
    EXPECT_TRUE(d.file().empty());
}

TEST(UserDefaultsTest, WritesEveryChangeAtomicallyAndReadsItBack) {
    TempDir dir;
    // The test does not create the prefs directory; the first write has to.
    const auto file = dir / "prefs" / "UserDefaults.json";
    {
        UserDefaults d(file);
        d.setInteger("settings.bootTimeout", 90);
        d.setString("path", "/opt/sdk");
        d.setBool("flag", false);
        d.setStringArray("AppleLanguages", {"pt-BR"});
        d.setInteger("gone", 1);
        d.remove("gone");
        EXPECT_FALSE(d.lastWriteError().has_value());
    }
    const auto text = readFile(file);
    ASSERT_TRUE(text.has_value());
    // Keys are sorted, slashes stay unescaped and the text ends with a newline. "gone" was removed
    // before the end and leaves no trace.
    EXPECT_EQ(*text,
              "{\n  \"AppleLanguages\" : [\n    \"pt-BR\"\n  ],\n  \"flag\" : false,\n  \"path\" : \"/opt/sdk\",\n"
              "  \"settings.bootTimeout\" : 90\n}\n");
    // Only the file itself: the temporary file was renamed into place.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1u);

    UserDefaults again(file);
    EXPECT_EQ(again.integer("settings.bootTimeout"), 90);
    EXPECT_EQ(again.string("path"), "/opt/sdk");
    EXPECT_EQ(again.boolean("flag"), false);
    EXPECT_FALSE(again.contains("gone"));
}

TEST(UserDefaultsTest, UnreadableFileIsSetAsideNotOverwritten) {
    TempDir dir;
    const auto file = dir / "UserDefaults.json";
    // Three ways to be unusable: JSON cut short, valid JSON whose top level is not an object, and
    // bytes that are not UTF-8.
    for (const std::string bad : {"{\"a\": 1,", "[1, 2]", "\xff\xfe"}) {
        SCOPED_TRACE(bad);
        testing::writeTextFile(file, bad);
        UserDefaults d(file);
        EXPECT_TRUE(d.keys().empty());
        ASSERT_TRUE(d.setAsidePath().has_value());
        EXPECT_EQ(readFile(*d.setAsidePath()), bad);
        // The original was moved, not copied, so the path is free for the next write.
        EXPECT_FALSE(std::filesystem::exists(file));
        d.setInteger("a", 2);
        EXPECT_EQ(UserDefaults(file).integer("a"), 2);
        // Writing new values must leave the set-aside bytes alone.
        EXPECT_EQ(readFile(*d.setAsidePath()), bad);
        std::filesystem::remove(file);
    }
}

TEST(UserDefaultsTest, ReportsChangedKeys) {
    UserDefaults d;
    std::vector<std::string> seen;
    // The connection has to be kept in a variable; dropping it would disconnect the observer at
    // once.
    auto c = d.changed.connect([&](const std::string& key) { seen.push_back(key); });
    d.setInteger("a", 1);
    d.remove("a");
    d.remove("a"); // nothing to remove: no change
    // One entry for setting the key and one for removing it.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a"}));
}

} // namespace
} // namespace kelvora
