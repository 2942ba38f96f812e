/*
 * Builds small model files in memory, passes them to HangulSyllables::completed and takes the
 * result apart again to compare it. The writers and the readers mirror one layout, a header of
 * offsets followed by the parts, so a change to one side needs the same change on the other. Two
 * of the parts, the character lines and the code table, describe the same entries in the same
 * order. One test follows a file that gains syllables, the other goes through files for which
 * nothing is returned.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "vision/text/HangulSyllables.h"

namespace kelvora {
namespace {

constexpr int kParts = 24, kCharset = 21, kCodes = 22;

// One character of the model: a single number for a plain letter, or lead, vowel and tail in that
// order for a syllable such as "압".
struct Entry {
    std::string name;
    std::vector<std::int32_t> code;
};

// Appends the raw bytes of v in the machine's own order. The type of the argument sets the field's
// width, so callers cast: a bare size() would write a std::size_t where the table has four bytes.
template <typename T>
void put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

std::string charsetOf(const std::vector<Entry>& entries) {
    std::string s = std::to_string(entries.size()) + "\n";
    for (const auto& e : entries) s += e.name + " 1 0,255,0,255,0,0,0,0,0,0 Common 0 0 0 " + e.name + "\n";
    return s;
}

// After a four-byte count, each entry takes one byte, a four-byte length and four bytes per code:
// 17 bytes for a syllable of three codes.
std::string codesOf(const std::vector<Entry>& entries) {
    std::string s;
    put(s, static_cast<std::uint32_t>(entries.size()));
    for (const auto& e : entries) {
        put(s, std::int8_t{1});
        put(s, static_cast<std::int32_t>(e.code.size()));
        for (const auto c : e.code) put(s, c);
    }
    return s;
}

// A model file of the given parts (index → bytes), the others absent.
std::string modelOf(const std::map<int, std::string>& parts) {
    std::string out;
    put(out, std::int32_t{kParts});
    // The first part starts right after the header, at 4 + 8 * 24 = 196.
    std::int64_t offset = 4 + 8 * kParts;
    for (int i = 0; i < kParts; ++i) {
        const auto it = parts.find(i);
        put(out, it == parts.end() ? std::int64_t{-1} : offset);
        if (it != parts.end()) offset += static_cast<std::int64_t>(it->second.size());
    }
    // The map runs in rising index order, the same order in which the offsets were handed out
    // above.
    for (const auto& [i, bytes] : parts) out += bytes;
    return out;
}

// Expects a whole header and offsets that rise with the index, since a part's length is not
// stored: it ends where the next present part starts, or at the end of the file.
std::map<int, std::string> partsOf(const std::string& file) {
    std::int32_t n = 0;
    std::memcpy(&n, file.data(), 4);
    std::vector<std::int64_t> offsets(static_cast<std::size_t>(n));
    std::memcpy(offsets.data(), file.data() + 4, 8 * offsets.size());
    std::map<int, std::string> parts;
    for (int i = 0; i < n; ++i) {
        if (offsets[i] < 0) continue;
        std::int64_t end = static_cast<std::int64_t>(file.size());
        for (int j = i + 1; j < n; ++j)
            if (offsets[j] >= 0) {
                end = offsets[j];
                break;
            }
        parts[i] = file.substr(static_cast<std::size_t>(offsets[i]), static_cast<std::size_t>(end - offsets[i]));
    }
    return parts;
}

// Pairs the n-th line with the n-th code entry. The count is taken from the code table, so the
// charset needs at least that many lines.
std::vector<Entry> entriesOf(const std::string& charset, const std::string& codes) {
    std::vector<Entry> entries;
    std::size_t at = charset.find('\n') + 1;
    std::uint32_t count = 0;
    std::memcpy(&count, codes.data(), 4);
    std::size_t c = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto end = charset.find('\n', at);
        Entry e{charset.substr(at, charset.find(' ', at) - at), {}};
        at = end + 1;
        std::int32_t length = 0;
        // The length sits behind the entry's leading byte, hence the 1 here and the 5 below.
        std::memcpy(&length, codes.data() + c + 1, 4);
        c += 5;
        for (std::int32_t k = 0; k < length; ++k, c += 4) {
            std::int32_t v = 0;
            std::memcpy(&v, codes.data() + c, 4);
            e.code.push_back(v);
        }
        entries.push_back(e);
    }
    // Bytes left over after the last entry would mean that the count and the table disagree.
    EXPECT_EQ(c, codes.size());
    return entries;
}

// ㅇ and ㅌ lead as 10 and 11, ㅏ and ㅐ are vowels 20 and 21, ㅂ and ㅁ tails 30 and 31.
const std::vector<Entry> kModel = {{"NULL", {0}}, {"a", {1}}, {"압", {10, 20, 30}}, {"앰", {10, 21, 31}}, {"탭", {11, 21, 30}}};

// The short texts in parts 0, 17 and 23 only have to come through unchanged. Part 23 lies behind
// both tables, so it is found again only if its offset moves as they grow.
std::string fileOf(const std::vector<Entry>& entries) {
    return modelOf({{0, "config"}, {17, "network"}, {kCharset, charsetOf(entries)}, {kCodes, codesOf(entries)}, {23, "5.0"}});
}

TEST(HangulSyllablesTest, AddsEveryEverydaySyllableOfLettersTheModelSpells) {
    const auto out = HangulSyllables::completed(fileOf(kModel));
    ASSERT_TRUE(out);
    const auto parts = partsOf(*out);
    EXPECT_EQ(parts.at(0), "config");
    EXPECT_EQ(parts.at(17), "network");
    EXPECT_EQ(parts.at(23), "5.0");
    EXPECT_EQ(parts.size(), 5u);

    const auto& charset = parts.at(kCharset);
    // Two leads, two vowels and two tails spell 2 * 2 * 2 = 8 syllables. Three are there already,
    // so five join the five entries.
    EXPECT_EQ(charset.substr(0, charset.find('\n')), "10");
    EXPECT_EQ(charset.substr(charset.find('\n') + 1, charsetOf(kModel).size() - 2),
              charsetOf(kModel).substr(2));  // the model's own lines kept as they were
    // The 6 is the new entry's place counted from 0: five of the model's own, then "암" at 5 and
    // "앱" at 6.
    EXPECT_NE(charset.find("\n앱 1 0,255,0,255,0,0,0,0,0,0 Hangul 6 0 6 앱\n"), std::string::npos);

    const auto entries = entriesOf(charset, parts.at(kCodes));
    ASSERT_EQ(entries.size(), 10u);
    for (std::size_t i = 0; i < kModel.size(); ++i) {
        EXPECT_EQ(entries[i].name, kModel[i].name);
        EXPECT_EQ(entries[i].code, kModel[i].code);
    }
    // New entries follow the old ones, in code point order, each spelled with the numbers its
    // letters have in kModel.
    const std::vector<Entry> added = {
        {"암", {10, 20, 31}}, {"앱", {10, 21, 30}}, {"탐", {11, 20, 31}}, {"탑", {11, 20, 30}}, {"탬", {11, 21, 31}}};
    for (std::size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(entries[kModel.size() + i].name, added[i].name);
        EXPECT_EQ(entries[kModel.size() + i].code, added[i].code);
    }
}

// Nothing to add, or a file not laid out as expected: the file is loaded as it is.
TEST(HangulSyllablesTest, LeavesOtherFilesAsTheyAre) {
    const std::string whole = fileOf(kModel);
    const std::string codes = codesOf(kModel);
    struct Case {
        const char* name;
        std::string file;
    };
    // Each case breaks one thing: "압" has a tail but two codes, "ㅇ" is 10 in one syllable and 12
    // in another, or 40 bytes end inside the 196-byte header.
    const std::vector<Case> cases = {
        {"no syllables", fileOf({{"NULL", {0}}, {"a", {1}}, {"b", {2}}})},
        {"every syllable it can spell already there", fileOf({{"NULL", {0}}, {"압", {10, 20, 30}}})},
        {"a syllable of two codes", fileOf({{"NULL", {0}}, {"압", {10, 20}}, {"앰", {10, 21, 31}}, {"탭", {11, 21, 30}}})},
        {"one letter, two codes",
         fileOf({{"NULL", {0}}, {"압", {10, 20, 30}}, {"앰", {12, 21, 31}}, {"탭", {11, 21, 30}}})},
        {"fewer codes than characters",
         modelOf({{kCharset, charsetOf(kModel)}, {kCodes, codesOf({kModel.begin(), kModel.end() - 1})}})},
        {"fewer lines than its count", modelOf({{kCharset, "9\n" + charsetOf(kModel).substr(2)}, {kCodes, codesOf(kModel)}})},
        {"no code table", modelOf({{kCharset, charsetOf(kModel)}})},
        {"code table cut short", modelOf({{kCharset, charsetOf(kModel)}, {kCodes, codes.substr(0, codes.size() - 2)}})},
        {"header cut short", whole.substr(0, 40)},
        {"empty", ""},
    };
    for (const auto& c : cases) EXPECT_FALSE(HangulSyllables::completed(c.file)) << c.name;
}

}  // namespace
}  // namespace kelvora
