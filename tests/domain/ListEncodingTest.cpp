#include <gtest/gtest.h>

#include "domain/ListEncoding.h"
#include "domain/TestSession.h"

namespace kelvora {
namespace {

const Uuid ListEncodingA = Uuid::fromString("AAAAAAAA-0000-4000-8000-000000000001");
const Uuid ListEncodingB = Uuid::fromString("BBBBBBBB-0000-4000-8000-000000000002");

TEST(ListEncodingTest, CommaSeparatedIdsSkipWhatIsNotAnId) {
    const std::string a = ListEncodingA.toString();
    const std::string b = ListEncodingB.toString();
    const std::vector<std::pair<std::optional<std::string>, std::vector<Uuid>>> cases{
        {std::nullopt, {}},
        {"", {}},
        {a + ", " + b, {ListEncodingA, ListEncodingB}},
        {" ," + a + ",, ,\t" + b + " ,", {ListEncodingA, ListEncodingB}},
        {a + ", not-a-uuid ," + b, {ListEncodingA, ListEncodingB}},
        {ListEncodingA.toLowerString() + "," + a, {ListEncodingA, ListEncodingA}},
        {a + "\n," + b, {ListEncodingB}}, // line breaks are not trimmed
        {"\u00A0" + b + "\u2003", {ListEncodingB}},
    };
    for (const auto& [rawValue, expected] : cases)
        EXPECT_EQ(ListEncoding::decodeCommaSeparatedUuids(rawValue), expected) << rawValue.value_or("(absent)");
    EXPECT_EQ(ListEncoding::encodeCommaSeparatedUuids({}), std::nullopt);
    EXPECT_EQ(ListEncoding::encodeCommaSeparatedUuids({ListEncodingB, ListEncodingA}), b + "," + a);
}

TEST(ListEncodingTest, JsonArraysReadWholeOrNotAtAll) {
    const std::string a = ListEncodingA.toString();
    const std::string b = ListEncodingB.toString();
    const std::vector<std::pair<std::string, std::vector<Uuid>>> cases{
        {"[]", {}},
        {"", {}},
        {"not json", {}},
        {"{}", {}},
        {"\"" + a + "\"", {}},
        {"[\"" + a + "\",\"nope\"]", {}},
        {"[\"" + a + "\",42]", {}},
        {"[\"" + b + "\", \"" + ListEncodingA.toLowerString() + "\", \"" + b + "\"]", {ListEncodingB, ListEncodingA, ListEncodingB}},
        {"[\"\xff\"]", {}},
    };
    for (const auto& [rawValue, expected] : cases)
        EXPECT_EQ(ListEncoding::decodeUuidJsonArray(rawValue), expected) << rawValue;
    EXPECT_EQ(ListEncoding::encodeUuidJsonArray({}), "[]");
    EXPECT_EQ(ListEncoding::encodeUuidJsonArray({ListEncodingB, ListEncodingA, ListEncodingB}), "[\"" + b + "\",\"" + a + "\",\"" + b + "\"]");
}

TEST(ListEncodingTest, ArchitectureNamesAreTrimmedAndEmptyOnesDropped) {
    EXPECT_EQ(ListEncoding::encodeCommaSeparatedNames({" arm64 ", "", "x86_64"}), "arm64,x86_64");
    EXPECT_EQ(ListEncoding::encodeCommaSeparatedNames({"", " \t"}), std::nullopt);
    EXPECT_EQ(ListEncoding::decodeCommaSeparatedNames("arm64, x86_64,,armv7"),
              (std::vector<std::string>{"arm64", "x86_64", "armv7"}));
    EXPECT_EQ(ListEncoding::decodeCommaSeparatedNames(std::nullopt), std::vector<std::string>{});
    EXPECT_EQ(ListEncoding::decodeCommaSeparatedNames(" , "), std::vector<std::string>{});
}

TEST(ListEncodingTest, SessionListsWriteNoValueForAnEmptyList) {
    TestSession session;
    session.setSharedRecipientIds({ListEncodingA, ListEncodingB});
    EXPECT_EQ(session.sharedRecipientIdsRaw, ListEncodingA.toString() + "," + ListEncodingB.toString());
    session.setSharedRecipientIds({});
    EXPECT_EQ(session.sharedRecipientIdsRaw, std::nullopt);
    session.tagIdsRaw = ListEncodingA.toString() + ",  bad  ," + ListEncodingB.toString();
    EXPECT_EQ(session.tagIds(), (std::vector<Uuid>{ListEncodingA, ListEncodingB}));
    session.setArchivedByUserIds({ListEncodingB});
    EXPECT_EQ(session.archivedByUserIds(), std::vector<Uuid>{ListEncodingB});
}

} // namespace
} // namespace kelvora
