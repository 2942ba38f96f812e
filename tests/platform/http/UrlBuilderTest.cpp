/*
 * Builds URLs from a base, path parts and query items and compares the finished text. Each adding
 * call returns a builder, so calls can be chained and url gives the result at the end. Bad input
 * throws UrlError while building, before a wrong URL can come out.
 */
#include "platform/http/UrlBuilder.h"

#include <gtest/gtest.h>

#include "platform/http/UrlError.h"

namespace kelvora {
namespace {

TEST(UrlBuilderTest, AppendsToTheBaseAsWritten) {
    EXPECT_EQ(UrlBuilder("https://api.example.com").appendingPath("actuator/health").url(),
              "https://api.example.com/actuator/health");
    EXPECT_EQ(UrlBuilder("https://api.example.com/v2/").appendingPath("actuator/health").url(),
              "https://api.example.com/v2/actuator/health");
    // The base already has a query. The path goes in front of it, and the new item follows the old
    // one after an ampersand.
    EXPECT_EQ(UrlBuilder("http://127.0.0.1:8080/base?x=1")
                  .appendingPath("api/v1/public/test/echo")
                  .addingQueryItem("tag", "desktop")
                  .url(),
              "http://127.0.0.1:8080/base/api/v1/public/test/echo?x=1&tag=desktop");
}

TEST(UrlBuilderTest, EncodesSegmentsAndQueryItems) {
    struct Case {
        const char* segment;
        const char* encoded;
    };
    // Input counts as raw text: "100%" becomes "100%25", so text that is already encoded would be
    // encoded again. Non-ASCII letters are encoded per UTF-8 byte, as "ü" gives C3 BC.
    const Case cases[] = {
        {"a/b", "a%2Fb"},
        {"what?", "what%3F"},
        {"topic#1", "topic%231"},
        {"+02:00", "%2B02%3A00"},
        {"two words", "two%20words"},
        {"Zürich", "Z%C3%BCrich"},
        {"...", "..."},
        {"a-b_c.d~e", "a-b_c.d~e"},
        {"100%", "100%25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlBuilder("https://h.example").appendingPathSegment(c.segment).url(),
                  std::string("https://h.example/") + c.encoded)
            << c.segment;
        EXPECT_EQ(UrlBuilder("https://h.example").addingQueryItem("q", c.segment).url(),
                  std::string("https://h.example?q=") + c.encoded)
            << c.segment;
    }
}

TEST(UrlBuilderTest, RefusesSegmentsThatClimbOrVanish) {
    // Encoding cannot defuse these, as dots stay as they are and an empty segment leaves only a
    // slash.
    for (const char* segment : {".", "..", ""}) {
        EXPECT_THROW(UrlBuilder("https://h.example/api").appendingPathSegment(segment), UrlError) << segment;
    }
    // appendingPath splits at slashes and holds each piece to the same rule, so one ".." or empty
    // piece in the middle is enough to refuse the path.
    EXPECT_THROW(UrlBuilder("https://h.example").appendingPath("api/../admin"), UrlError);
    EXPECT_THROW(UrlBuilder("https://h.example").appendingPath("api//x"), UrlError);
    EXPECT_THROW(UrlBuilder("not a url"), UrlError);
    EXPECT_THROW(UrlBuilder("https://h.example").addingQueryItem("", "v"), UrlError);
}

} // namespace
} // namespace kelvora
