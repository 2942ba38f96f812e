/*
 * Feeds byte streams to the frame decoder and checks which bodies come out, when it waits for more
 * and when it turns corrupt. A frame is a header block with a Content-Length, an empty line and
 * that many body bytes. append takes bytes and returns the bodies they complete, while feed
 * followed by next hands them out singly, so the limit can change in between. Corruption lasts, so
 * each bad input gets a decoder of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connector/protocol/FrameDecoder.h"

namespace kelvora {
namespace {

using Bodies = std::vector<std::string>;

TEST(FrameDecoderTest, OneFrameGivesItsBodyAndLeavesNothing) {
    FrameDecoder d;
    EXPECT_EQ(d.append("Content-Length: 2\r\n\r\n{}"), Bodies{"{}"});
    EXPECT_EQ(d.bufferedBytes(), 0u);
    EXPECT_FALSE(d.isCorrupt());
}

TEST(FrameDecoderTest, CompleteFramesComeOutInOrderAndAPartialOneWaits) {
    FrameDecoder d;
    // The third header asks for 3 bytes and only c has come, so nothing is given for it yet; d
    // makes 2 of 3, and e completes cde.
    EXPECT_EQ(d.append("Content-Length: 1\r\n\r\naContent-Length: 1\r\n\r\nbContent-Length: 3\r\n\r\nc"),
              (Bodies{"a", "b"}));
    EXPECT_EQ(d.append("d"), Bodies{});
    EXPECT_EQ(d.append("e"), Bodies{"cde"});
}

TEST(FrameDecoderTest, FindsASeparatorSplitAcrossReads) {
    // Cuts 1 to 3 cover each inner position of the four-byte separator; a search limited to newly
    // arrived bytes would miss it.
    for (std::size_t cut = 1; cut < 4; ++cut) {
        FrameDecoder d;
        const std::string sep = "\r\n\r\n";
        EXPECT_EQ(d.append("Content-Length: 2" + sep.substr(0, cut)), Bodies{});
        EXPECT_EQ(d.append(sep.substr(cut) + "{}"), Bodies{"{}"}) << cut;
    }
}

TEST(FrameDecoderTest, ByteByByteGivesTheSameBodies) {
    // The body hello ends by its byte count alone, with the next header right behind it. The
    // zero-length frame yields an empty body, not nothing.
    const std::string stream = "X-Other: 1\r\nContent-Length: 5\r\n\r\nhello" "Content-Length: 0\r\n\r\n";
    FrameDecoder d;
    Bodies all;
    for (char c : stream)
        for (auto& b : d.append(std::string(1, c))) all.push_back(b);
    EXPECT_EQ(all, (Bodies{"hello", ""}));
}

TEST(FrameDecoderTest, HeaderParsingTable) {
    struct Case {
        const char* header;
        std::optional<std::int64_t> length;
    };
    // After blanks are trimmed the value must be a whole decimal number within int64:
    // 9223372036854775808 is one too large and gives nothing, while the minimum still parses. The
    // case of the name does not matter. The first Content-Length decides even if unreadable: abc
    // then 2 gives nothing, 3 then 2 gives 3.
    for (const Case& c : {
             Case{"Content-Length: 2", 2},
             Case{"X-Trace: abc\r\ncontent-LENGTH :  2  ", 2},
             Case{"Content-Length:\t+7\t", 7},
             Case{"Content-Length: -1", -1},
             Case{"Content-Length: 12abc", std::nullopt},
             Case{"Content-Length: ", std::nullopt},
             Case{"Content-Length: +", std::nullopt},
             Case{"Content-Length: 1 2", std::nullopt},
             Case{"Content-Length: 0x10", std::nullopt},
             Case{"Content-Length: 9223372036854775808", std::nullopt},
             Case{"Content-Length: -9223372036854775808", INT64_MIN},
             Case{"Content-Type: json", std::nullopt},
             Case{"Content-Length 2", std::nullopt},
             Case{"Content-Length: abc\r\nContent-Length: 2", std::nullopt},
             Case{"Content-Length: 3\r\nContent-Length: 2", 3},
         }) {
        EXPECT_EQ(parseFrameHeader(c.header), c.length) << c.header;
    }
}

TEST(FrameDecoderTest, BadHeadersMakeTheDecoderCorruptForGood) {
    // A length of -1 parses as a number, yet the decoder refuses it.
    for (const char* header : {"Content-Length: -1", "Content-Length: 12abc", "Content-Length: ", "Accept: x",
                               "Content-Length: abc\r\nContent-Length: 2"}) {
        FrameDecoder d;
        d.append(std::string(header) + "\r\n\r\n{}");
        EXPECT_TRUE(d.isCorrupt()) << header;
        EXPECT_EQ(d.append("Content-Length: 2\r\n\r\n{}"), Bodies{}) << header;
    }
}

TEST(FrameDecoderTest, BodiesBeforeABadFrameInTheSameCallAreReturned) {
    FrameDecoder d;
    // A caller that checked isCorrupt first and threw the result away would lose a finished body.
    EXPECT_EQ(d.append("Content-Length: 2\r\n\r\n{}Content-Length: x\r\n\r\n"), Bodies{"{}"});
    EXPECT_TRUE(d.isCorrupt());
}

TEST(FrameDecoderTest, TheLimitIsEightMebibytes) {
    const std::size_t limit = FrameDecoder::maxFrameBytes;
    ASSERT_EQ(limit, 8'388'608u);
    FrameDecoder over;
    // One byte over is refused from the header alone, before a body byte arrives.
    over.append("Content-Length: 8388609\r\n\r\n");
    EXPECT_TRUE(over.isCorrupt());

    // Exactly the limit, completed in the call that takes the buffer past the limit.
    FrameDecoder exact;
    const std::string header = "Content-Length: 8388608\r\n\r\n";
    EXPECT_EQ(exact.append(header), Bodies{});
    const auto bodies = exact.append(std::string(limit, 'x'));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].size(), limit);
    EXPECT_FALSE(exact.isCorrupt());

    // The same frame with header and body in one read and its last byte in the next one:
    // more than the limit is buffered, yet the body alone is within it.
    FrameDecoder split;
    // The header takes 27 bytes, so 27 + 8388607 = 8388634 bytes are held here, 26 more than the
    // limit.
    EXPECT_EQ(split.append(header + std::string(limit - 1, 'x')), Bodies{});
    EXPECT_FALSE(split.isCorrupt());
    const auto last = split.append("x" + encodeFrame("{}"));
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].size(), limit);
    EXPECT_EQ(last[1], "{}");
    EXPECT_FALSE(split.isCorrupt());
}

TEST(FrameDecoderTest, ALowerLimitRefusesLargerFramesAndUnendedHeaders) {
    FrameDecoder d;
    d.setLimit(16);
    EXPECT_EQ(d.limit(), 16u);
    // The limit applies to the body: 16 bytes pass although the 22-byte header brings the frame to
    // 38.
    EXPECT_EQ(d.append("Content-Length: 16\r\n\r\n" + std::string(16, 'a')), Bodies{std::string(16, 'a')});
    d.append("Content-Length: 17\r\n\r\n");
    EXPECT_TRUE(d.isCorrupt());

    FrameDecoder unended;
    unended.setLimit(16);
    unended.append(std::string(17, 'A'));
    EXPECT_TRUE(unended.isCorrupt());

    // Raised between two bodies of one read, the second frame is taken under the new limit.
    FrameDecoder raised;
    raised.setLimit(4);
    // Under a limit of 4 the 2-byte body passes and the 7-byte one would not. next judges a frame
    // when it reaches it, so raising the limit after the first call is in time for the second.
    raised.feed(encodeFrame("{}") + encodeFrame("[1,2,3]"));
    EXPECT_EQ(raised.next(), std::optional<std::string>("{}"));
    // A limit above the maximum is cut down to the maximum.
    raised.setLimit(FrameDecoder::maxFrameBytes * 2);
    EXPECT_EQ(raised.limit(), FrameDecoder::maxFrameBytes);
    EXPECT_EQ(raised.next(), std::optional<std::string>("[1,2,3]"));
    EXPECT_EQ(raised.next(), std::nullopt);
    EXPECT_FALSE(raised.isCorrupt());
}

TEST(FrameDecoderTest, AFloodWithoutSeparatorIsBounded) {
    FrameDecoder d;
    const std::string chunk(16'384, 'A');
    std::size_t sent = 0;
    // 512 chunks of 16384 bytes fill the limit exactly and must still be accepted; chunk 513 has
    // to turn the decoder corrupt. The bound on sent ends the loop if that does not happen.
    while (!d.isCorrupt() && sent <= FrameDecoder::maxFrameBytes + chunk.size()) {
        d.append(chunk);
        sent += chunk.size();
    }
    EXPECT_TRUE(d.isCorrupt());
    EXPECT_GT(sent, FrameDecoder::maxFrameBytes);
    EXPECT_LE(sent, FrameDecoder::maxFrameBytes + chunk.size());
}

TEST(FrameDecoderTest, EncodesTheHeaderAndTheBody) {
    EXPECT_EQ(encodeFrame("{}"), "Content-Length: 2\r\n\r\n{}");
    EXPECT_EQ(encodeFrame("{}").size(), 23u);
    EXPECT_EQ(encodeFrame(""), "Content-Length: 0\r\n\r\n");
    FrameDecoder d;
    // The length counts bytes, not characters: this single UTF-8 character has a length of 2.
    EXPECT_EQ(d.append(encodeFrame("") + encodeFrame("\xc3\xa9")), (Bodies{"", "\xc3\xa9"}));
}

} // namespace
} // namespace kelvora
