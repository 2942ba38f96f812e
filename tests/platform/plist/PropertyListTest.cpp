#include <gtest/gtest.h>

#include <cstdlib>
#include <plist/plist.h>

#include "platform/plist/PropertyList.h"

namespace kelvora {
namespace {

using Kind = PropertyListError::Kind;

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
    plist_dict_set_item(dict, "CFBundleVersion", plist_new_uint(77));
    return encode(dict, binary);
}

Kind kindOf(std::string_view bytes, PropertyListLimits limits = {}) {
    try {
        PropertyList::parse(bytes, limits);
    } catch (const PropertyListError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no PropertyListError";
    return Kind::malformed;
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
    EXPECT_EQ(kindOf(""), Kind::empty);
    EXPECT_EQ(kindOf(xml, {.maxBytes = xml.size() - 1}), Kind::tooLarge);
    EXPECT_NO_THROW(PropertyList::parse(xml, {.maxBytes = xml.size()}));
    EXPECT_EQ(kindOf("not a property list"), Kind::malformed);
    EXPECT_EQ(kindOf(infoDictionary(true).substr(0, 20)), Kind::malformed) << "a truncated binary list";
}

} // namespace
} // namespace kelvora
