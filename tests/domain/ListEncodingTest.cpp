#include <gtest/gtest.h>

#include "domain/ListEncoding.h"
#include "domain/TestSession.h"

namespace kelvora {
namespace {

const Uuid A = Uuid::fromString("AAAAAAAA-0000-4000-8000-000000000001");
const Uuid B = Uuid::fromString("BBBBBBBB-0000-4000-8000-000000000002");

TEST(ListEncodingTest, CommaSeparatedIdsSkipWhatIsNotAnId) {
    const std::string a = A.toString();
    const std::string b = B.toString();
    const std::vector<std::pair<std::optional<std::string>, std::vector<Uuid>>> cases{
        {std::nullopt, {}},
        {"", {}},
        {a + ", " + b, {A, B}},
        {" ," + a + ",, ,\t" + b + " ,", {A, B}},
        {a + ", not-a-uuid ," + b, {A, B}},
        {A.toLowerString() + "," + a, {A, A}},
        {a + "\n," + b, {B}}, // line breaks are not trimmed
        {"\u00A0" + b + "\u2003", {B}},
    };
    for (const auto& [rawValue, expected] : cases)
        EXPECT_EQ(ListEncoding::decodeCommaSeparatedUuids(rawValue), expected) << rawValue.value_or("(absent)");
    EXPECT_EQ(ListEncoding::encodeCommaSeparatedUuids({}), std::nullopt);
    EXPECT_EQ(ListEncoding::encodeCommaSeparatedUuids({B, A}), b + "," + a);
}

TEST(ListEncodingTest, JsonArraysReadWholeOrNotAtAll) {
    const std::string a = A.toString();
    const std::string b = B.toString();
    const std::vector<std::pair<std::string, std::vector<Uuid>>> cases{
        {"[]", {}},
        {"", {}},
        {"not json", {}},
        {"{}", {}},
        {"\"" + a + "\"", {}},
        {"[\"" + a + "\",\"nope\"]", {}},
        {"[\"" + a + "\",42]", {}},
        {"[\"" + b + "\", \"" + A.toLowerString() + "\", \"" + b + "\"]", {B, A, B}},
        {"[\"\xff\"]", {}},
    };
    for (const auto& [rawValue, expected] : cases)
        EXPECT_EQ(ListEncoding::decodeUuidJsonArray(rawValue), expected) << rawValue;
    EXPECT_EQ(ListEncoding::encodeUuidJsonArray({}), "[]");
    EXPECT_EQ(ListEncoding::encodeUuidJsonArray({B, A, B}), "[\"" + b + "\",\"" + a + "\",\"" + b + "\"]");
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
    session.setSharedRecipientIds({A, B});
    EXPECT_EQ(session.sharedRecipientIdsRaw, A.toString() + "," + B.toString());
    session.setSharedRecipientIds({});
    EXPECT_EQ(session.sharedRecipientIdsRaw, std::nullopt);
    session.tagIdsRaw = A.toString() + ",  bad  ," + B.toString();
    EXPECT_EQ(session.tagIds(), (std::vector<Uuid>{A, B}));
    session.setArchivedByUserIds({B});
    EXPECT_EQ(session.archivedByUserIds(), std::vector<Uuid>{B});
}

} // namespace
} // namespace kelvora
