/*
 * Feeds PropertyList::parse with XML and binary property lists and checks the strings it reads and
 * the error kind of what it refuses. Ordinary input is encoded with libplist, while nested, shared
 * or broken structures are put together byte by byte by the helpers. kindOf turns a refusal into a
 * kind that tables can compare. The limits on size, depth and number of values are tested at their
 * edges, since deep nesting or shared objects can turn a small input into far more work.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <plist/plist.h>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace kelvora {
namespace {

using PropertyListKind = PropertyListError::Kind;

// Takes over the node and frees it with everything it holds, so callers must not use it
// afterwards. The buffer from libplist is copied into the string before it is freed.
std::string encode(plist_t node, bool binary) {
    char* out = nullptr;
    std::uint32_t length = 0;
    if (binary) plist_to_bin(node, &out, &length);
    else plist_to_xml(node, &out, &length);
    std::string bytes(out, length);
    std::free(out);
    plist_free(node);
    return bytes;
}

std::string infoDictionary(bool binary) {
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "CFBundleExecutable", plist_new_string("Runner"));
    // Stored as a number so that a test can show that dictionaryString does not convert it.
    plist_dict_set_item(dict, "CFBundleVersion", plist_new_uint(77));
    return encode(dict, binary);
}

PropertyListKind kindOf(std::string_view bytes, PropertyListLimits limits = {}) {
    try {
        PropertyList::parse(bytes, limits);
    } catch (const PropertyListError& e) {
        return e.kind();
    }
    // The returned kind is only a filler. The recorded failure makes the test fail even where
    // malformed was expected.
    ADD_FAILURE() << "no PropertyListError";
    return PropertyListKind::malformed;
}

TEST(PropertyListTest, ReadsStringsOfXmlAndBinaryDictionaries) {
    for (const bool binary : {false, true}) {
        const auto plist = PropertyList::parse(infoDictionary(binary));
        EXPECT_TRUE(plist.isDictionary());
        EXPECT_EQ(plist.dictionaryString("CFBundleExecutable"), "Runner") << binary;
        EXPECT_EQ(plist.dictionaryString("CFBundleVersion"), std::nullopt) << "a number is not a string";
        EXPECT_EQ(plist.dictionaryString("Missing"), std::nullopt);
    }
    plist_t array = plist_new_array();
    plist_array_append_item(array, plist_new_string("Runner"));
    const auto list = PropertyList::parse(encode(array, false));
    EXPECT_FALSE(list.isDictionary());
    EXPECT_EQ(list.dictionaryString("CFBundleExecutable"), std::nullopt);
}

TEST(PropertyListTest, RefusesEmptyOversizedAndMalformedInput) {
    const auto xml = infoDictionary(false);
    EXPECT_EQ(kindOf(""), PropertyListKind::empty);
    // One byte under the input's size is refused and the exact size is accepted, so maxBytes is
    // the largest size allowed.
    EXPECT_EQ(kindOf(xml, {.maxBytes = xml.size() - 1}), PropertyListKind::tooLarge);
    EXPECT_NO_THROW(PropertyList::parse(xml, {.maxBytes = xml.size()}));
    EXPECT_EQ(kindOf("not a property list"), PropertyListKind::malformed);
    // The first 20 bytes keep the "bplist00" mark, so the data is taken as binary, but the trailer
    // at the end is gone.
    EXPECT_EQ(kindOf(infoDictionary(true).substr(0, 20)), PropertyListKind::malformed) << "a truncated binary list";
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Arrays nested `depth` deep, each level written as `open` ... `close`.
std::string nestedXml(std::size_t depth, std::string_view open = "<array>", std::string_view close = "</array>") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + repeated(open, depth) +
           repeated(close, depth) + "</plist>";
}

std::string bigEndian(std::uint64_t value, std::size_t width) {
    std::string out(width, '\0');
    // Fills from the last byte backwards, lowest byte first: 0x0102 in two bytes gives 01 02.
    // Bytes that do not fit the width are dropped. The test before the decrement lets the unsigned
    // index stop at 0.
    for (std::size_t i = width; i-- > 0; value >>= 8) out[i] = static_cast<char>(value & 0xFF);
    return out;
}

// A binary property list of the given objects (object 0 is the root) with references of
// `refWidth` bytes.
std::string binaryList(const std::vector<std::string>& objects, std::size_t refWidth = 1) {
    std::string bytes = "bplist00";
    std::vector<std::size_t> offsets;
    for (const auto& object : objects) {
        // An object's offset is the length so far, so it must be noted before the object is
        // appended.
        offsets.push_back(bytes.size());
        bytes += object;
    }
    const auto table = bytes.size();
    for (const auto offset : offsets) bytes += bigEndian(offset, 4);
    // The 32-byte trailer: six zero bytes, the offset width (4), the reference width, then the
    // object count, the root's number and the table's position in eight bytes each.
    return bytes + std::string(6, '\0') + static_cast<char>(4) + static_cast<char>(refWidth) +
           bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(table, 8);
}

// An array of `refs` references, all to object `to`.
std::string arrayOf(std::size_t refs, std::size_t to, std::size_t refWidth = 1) {
    // The low four bits of the first byte hold the count, so refs must stay below 15, which the
    // format keeps for longer counts. Two references to object 1 give A2 01 01.
    return static_cast<char>(0xA0 | refs) + repeated(bigEndian(to, refWidth), refs);
}

// Arrays chained `depth` deep: each refers to the next `fanOut` times.
std::string binaryChain(std::size_t depth, std::size_t fanOut = 1) {
    // References must be wide enough for the highest object number. A depth of 100,000 needs more
    // than two bytes, which reach only 65,535.
    const std::size_t width = depth > 255 ? 3 : 1;
    std::vector<std::string> objects;
    // Object i points to object i + 1, and the last one is an empty array. Depth 3 gives A1 01, A1
    // 02 and A0. With a fan-out of 2 the values double at each level, though the number of objects
    // stays equal to the depth.
    for (std::size_t i = 0; i + 1 < depth; ++i) objects.push_back(arrayOf(fanOut, i + 1, width));
    objects.push_back(arrayOf(0, 0));
    return binaryList(objects, width);
}

// A binary list's UTF-16 string may hold U+0000, which libplist's plain string getter asserts
// against (aborting the process).
TEST(PropertyListTest, ReadsAStringHoldingANul) {
    // Object 0 is a dictionary with one pair, key in object 1 and value in object 2. The key's
    // length is 0x12 = 18. Its literal is split because "\x12" would otherwise swallow the letters
    // "CFB" as hex digits. The value has three UTF-16 units and needs the explicit length 7, as a
    // plain literal would end at its first zero byte.
    const auto bytes = binaryList({"\xD1\x01\x02", "\x5F\x10\x12" "CFBundleExecutable",
                                   std::string("\x63\x00R\x00\x00\x00n", 7)});
    EXPECT_EQ(PropertyList::parse(bytes).dictionaryString("CFBundleExecutable"), std::string("R\0n", 3));
}

// A depth of 64 is the deepest the default limits accept; the next test shows 65 being refused.
TEST(PropertyListTest, AcceptsNestingUpToTheLimitInBothFormats) {
    EXPECT_NO_THROW(PropertyList::parse(nestedXml(64)));
    EXPECT_NO_THROW(PropertyList::parse(nestedXml(64, "<dict><key>k</key>", "</dict>")));
    EXPECT_NO_THROW(PropertyList::parse(binaryChain(64)));
    // Shared objects within the value budget are fine.
    EXPECT_NO_THROW(PropertyList::parse(binaryChain(10, 2)));
    // Empty containers, comments and the usual document type do not count as levels.
    const auto annotated = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
                           repeated("<array><array/><dict/><array />", 64) + "<!-- <array><array> -->" +
                           repeated("</array>", 64) + "</plist>";
    EXPECT_FALSE(PropertyList::parse(annotated).isDictionary());
}

TEST(PropertyListTest, RefusesHostileStructuresBeforeTheParserSeesThem) {
    // The rows with hidden closing tags aim at a depth count that takes every "</array>" for real.
    // Such a count would go up and down by one and stay near 1, while the parser would see 65 open
    // arrays. In the shared chain, 40 small objects of two references each unfold to about 2^40
    // values, so the budget has to count values and not objects.
    const struct {
        const char* name;
        std::string bytes;
        PropertyListKind kind;
    } cases[] = {
        {"XML arrays one level too deep", nestedXml(65), PropertyListKind::tooDeep},
        {"XML dictionaries one level too deep", nestedXml(65, "<dict><key>k</key>", "</dict>"), PropertyListKind::tooDeep},
        {"XML nested 100,000 deep", nestedXml(100'000), PropertyListKind::tooDeep},
        {"closing tags hidden in comments close nothing",
         nestedXml(65, "<array><!-- </array> -->", "</array>"), PropertyListKind::tooDeep},
        {"closing tags hidden in CDATA close nothing",
         nestedXml(65, "<array><string><![CDATA[</array>]]></string>", "</array>"), PropertyListKind::tooDeep},
        {"a closing tag hidden in a quoted value", "<plist><array a=\"</array>\"></array></plist>", PropertyListKind::malformed},
        {"a tag holding '<'", "<plist><array <array>></array></plist>", PropertyListKind::malformed},
        {"an internal document type subset",
         "<!DOCTYPE plist [ <!ENTITY x \"</array>\"> ]><plist><array/></plist>", PropertyListKind::malformed},
        {"binary chain one level too deep", binaryChain(65), PropertyListKind::tooDeep},
        {"binary chain 100,000 deep", binaryChain(100'000), PropertyListKind::tooDeep},
        {"binary array holding itself", binaryList({arrayOf(1, 0)}), PropertyListKind::malformed},
        {"binary shared objects expanding to 2^40 values", binaryChain(40, 2), PropertyListKind::tooLarge},
        {"binary reference to a missing object", binaryList({arrayOf(1, 7)}), PropertyListKind::malformed},
        {"binary container count past the data", binaryList({std::string("\xAF\x13\xFF\xFF\xFF\xFF", 6)}),
         PropertyListKind::malformed},
        {"binary trailer only", "bplist00" + std::string(32, '\0'), PropertyListKind::malformed},
    };
    for (const auto& c : cases) EXPECT_EQ(kindOf(c.bytes), c.kind) << c.name;

    EXPECT_EQ(kindOf(nestedXml(9), {.maxDepth = 8}), PropertyListKind::tooDeep) << "the limit is the caller's";
    // Ten levels that double each time make 2^10 - 1 = 1023 values, just over the 1000 allowed
    // here. The same list passes under the default limits.
    EXPECT_EQ(kindOf(binaryChain(10, 2), {.maxValues = 1000}), PropertyListKind::tooLarge);
}

} // namespace
} // namespace kelvora
