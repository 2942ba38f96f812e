/*
 * Checks how package name, version and minimum SDK are read from the binary form of an Android
 * manifest. Documents come from a builder or are put together by hand from chunks, and many are
 * then patched at fixed byte offsets to make a size or count lie. The parser walks the chunks in
 * order, resolves names through the latest string pool and returns fields that may be absent.
 * Damage to the structure raises an error, often with the chunk's offset and declared size,
 * whereas values that cannot be read are left out.
 */
#include <gtest/gtest.h>

#include "simdevice/apk/BinaryManifestBuilder.h"
#include "devices/android/packages/AndroidBinaryXMLParser.h"

namespace kelvora {
namespace {

using fakes::appendU16;
using fakes::appendU32;
using fakes::putU32;
using B = fakes::BinaryManifestBuilder;
using Err = AndroidBinaryXMLParseError;

// Builds the eight bytes that start a chunk: type, header size, and total size including this
// header. The size is written as given, so a caller can claim more or less than follows.
std::string header(std::uint16_t type, std::uint32_t size) {
    std::string s;
    appendU16(s, type);
    appendU16(s, 8);
    appendU32(s, size);
    return s;
}

Err parseError(const std::string& bytes) {
    try {
        AndroidBinaryXMLParser::parse(bytes);
    } catch (const Err& e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    // Only satisfies the return type; the failure recorded above already fails the test, even one
    // that expects invalidMagic.
    return Err::invalidMagic();
}

TEST(AndroidBinaryXMLParserTest, ReadsTypicalManifest) {
    const auto m = AndroidBinaryXMLParser::parse(fakes::sampleManifest("com.example.app", "1.2.3", 42, 24));
    EXPECT_EQ(m.packageName, "com.example.app");
    EXPECT_EQ(m.versionName, "1.2.3");
    EXPECT_EQ(m.versionCode, "42");
    EXPECT_EQ(m.minSdkVersion, "24");
}

TEST(AndroidBinaryXMLParserTest, ReadsUtf16StringPool) {
    B b(false);
    b.start("manifest", {B::str("package", "org.utf16"), B::str("versionName", "2.0")})
        .start("uses-sdk", {B::str("minSdkVersion", "Tiramisu")})
        .end("uses-sdk")
        .end("manifest");
    const auto m = AndroidBinaryXMLParser::parse(b.build());
    EXPECT_EQ(m.packageName, "org.utf16");
    EXPECT_EQ(m.versionName, "2.0");
    EXPECT_EQ(m.minSdkVersion, "Tiramisu");
}

TEST(AndroidBinaryXMLParserTest, HeaderFailures) {
    EXPECT_EQ(parseError(""), Err::truncatedChunk(0, 0));
    // Four bytes hold the type and header size but no total size, so the declared size is reported
    // as 0, as for empty input.
    EXPECT_EQ(parseError(std::string("\x03\x00\x08\x00", 4)), Err::truncatedChunk(0, 0));
    EXPECT_EQ(parseError(header(0x0002, 8)), Err::invalidMagic());
    // A size of 4 cannot even cover the eight-byte header, so it is refused although twelve bytes
    // are present.
    EXPECT_EQ(parseError(header(0x0003, 4) + "rest"), Err::truncatedChunk(0, 4));
    // Elements refer to their names by pool index, so one that comes before a pool cannot be read,
    // be it manifest or another.
    EXPECT_EQ(parseError(B().start("manifest").build(false)), Err::missingStringPool());
    EXPECT_EQ(parseError(B().start("application").build(false)), Err::missingStringPool());
    EXPECT_EQ(Err::truncatedChunk(8, 0).caseText(), "truncatedChunk(at: 8, declaredSize: 0)");
    EXPECT_EQ(Err::invalidMagic().caseText(), "invalidMagic");
}

TEST(AndroidBinaryXMLParserTest, EmptyDocumentAndTrailingBytes) {
    // A document of nothing but its header is valid and has no fields; a missing pool matters only
    // once an element needs it.
    EXPECT_EQ(AndroidBinaryXMLParser::parse(header(0x0003, 8)), ParsedAndroidManifest{});

    // Five stray bytes inside the document's declared size after the last chunk.
    B b;
    // Five bytes are too few for a chunk header of eight, so the walk stops there and keeps what
    // it has found.
    b.start("manifest", {B::str("package", "a.b")}).raw(std::string(5, '\x01'));
    const auto m = AndroidBinaryXMLParser::parse(b.build());
    EXPECT_EQ(m.packageName, "a.b");
}

TEST(AndroidBinaryXMLParserTest, ChildRunningPastDocumentOrData) {
    B b;
    b.start("manifest", {B::str("package", "a.b")});
    auto doc = b.build();
    const auto childAt = doc.size();
    doc += header(0x0104, 64);  // declares more than is there
    // Offset 4 holds the document's total size. It is brought up to date so that the document
    // itself is consistent and the error can only come from the child.
    putU32(doc, 4, static_cast<std::uint32_t>(doc.size()));
    EXPECT_EQ(parseError(doc), Err::truncatedChunk(static_cast<std::int64_t>(childAt), 64));

    // Past the data although the document claims more.
    auto doc2 = b.build();
    doc2 += header(0x0104, 16);
    // A document claiming more than the data holds is not an error by itself. The child is
    // measured against the bytes really there: 16 declared, 8 present.
    putU32(doc2, 4, static_cast<std::uint32_t>(doc2.size() + 100));
    EXPECT_EQ(parseError(doc2), Err::truncatedChunk(static_cast<std::int64_t>(childAt), 16));

    // A document whose declared size ends in the middle of the string pool.
    auto doc3 = b.build();
    // The pool starts at 8 and would have to end by 20. The error names the pool's place and its
    // full size, not the document's.
    putU32(doc3, 4, 20);
    EXPECT_EQ(parseError(doc3), Err::truncatedChunk(8, static_cast<std::uint32_t>(b.stringPoolChunk().size())));
}

TEST(AndroidBinaryXMLParserTest, TruncatedStringPoolOffsets) {
    B b;
    b.start("manifest", {B::str("package", "a.b")});
    auto doc = b.build();
    // Claim many more strings than the pool's offset table holds.
    putU32(doc, 8 + 8, 1000);
    const auto e = parseError(doc);
    EXPECT_EQ(e.kind(), Err::Kind::truncatedChunk);
    EXPECT_EQ(e.declaredSize(), static_cast<std::uint32_t>(b.stringPoolChunk().size()));
    EXPECT_GE(e.at(), 8 + 28);
}

TEST(AndroidBinaryXMLParserTest, EveryTruncationOfAValidManifestFailsCleanlyOrStops) {
    const auto full = fakes::sampleManifest();
    const auto whole = AndroidBinaryXMLParser::parse(full);
    ASSERT_EQ(whole.packageName, "com.example.app");
    const auto foundOrAbsent = [](const std::optional<std::string>& part, const std::optional<std::string>& all) {
        return !part || part == all;
    };
    std::size_t stops = 0;
    for (std::size_t n = 0; n < full.size(); ++n) {
        try {
            // A stop comes only at a chunk boundary: whatever it found, the whole manifest says too.
            const auto part = AndroidBinaryXMLParser::parse(std::string_view(full).substr(0, n));
            EXPECT_GE(n, 8u);
            EXPECT_TRUE(foundOrAbsent(part.packageName, whole.packageName)) << n;
            EXPECT_TRUE(foundOrAbsent(part.versionName, whole.versionName)) << n;
            EXPECT_TRUE(foundOrAbsent(part.versionCode, whole.versionCode)) << n;
            EXPECT_TRUE(foundOrAbsent(part.minSdkVersion, whole.minSdkVersion)) << n;
            ++stops;
        } catch (const Err& e) {
            EXPECT_EQ(e.kind(), Err::Kind::truncatedChunk) << n;
        }
    }
    // Without this, a parser that threw on every cut would pass the loop.
    EXPECT_GT(stops, 0u);
    EXPECT_EQ(parseError(full.substr(0, 7)), Err::truncatedChunk(0, 0));
}

struct TypedCase {
    std::uint8_t type;
    std::uint32_t data;
    // Expected text, or nullopt where the type or its data yields no value.
    std::optional<std::string> text;
};

TEST(AndroidBinaryXMLParserTest, TypedValues) {
    // 0x10 is read as a signed decimal, so 0x80000000 becomes -2147483648. 0x11 gives lower-case
    // hex without padding, 42 as 0x2a. For 0x12 zero is false, while 1 and 0xFFFFFFFF are both
    // true.
    const TypedCase cases[] = {
        {0x10, 42, "42"},
        {0x10, 0x80000000u, "-2147483648"},
        {0x10, 0xFFFFFFFFu, "-1"},
        {0x11, 42, "0x2a"},
        {0x11, 0, "0x0"},
        {0x12, 1, "true"},
        {0x12, 0xFFFFFFFFu, "true"},
        {0x12, 0, "false"},
        {0x01, 0x7f010000, std::nullopt},  // reference
        {0x04, 0x3f800000, std::nullopt},  // float
        {0x03, 9999, std::nullopt},        // string index out of range
    };
    for (const auto& c : cases) {
        B b;
        b.start("manifest", {B::typed("versionCode", c.type, c.data)})
            .start("uses-sdk", {B::typed("minSdkVersion", c.type, c.data)})
            .end("uses-sdk")
            .end("manifest");
        const auto m = AndroidBinaryXMLParser::parse(b.build());
        EXPECT_EQ(m.versionCode, c.text) << int(c.type) << " " << c.data;
        EXPECT_EQ(m.minSdkVersion, c.text) << int(c.type) << " " << c.data;
    }
}

TEST(AndroidBinaryXMLParserTest, RawValueWinsOverTypedData) {
    B b;
    B::Attr a{"versionCode", std::string("77"), 0x10, 5};
    b.start("manifest", {a}).end("manifest");
    EXPECT_EQ(AndroidBinaryXMLParser::parse(b.build()).versionCode, "77");
}

TEST(AndroidBinaryXMLParserTest, TypedStringLooksUpThePool) {
    B b;
    // Interning first gives the pool index that the typed value then stores in place of a raw
    // string.
    const auto index = b.intern("Tiramisu");
    b.start("manifest").start("uses-sdk", {B::typed("minSdkVersion", 0x03, index)}).end("uses-sdk").end("manifest");
    EXPECT_EQ(AndroidBinaryXMLParser::parse(b.build()).minSdkVersion, "Tiramisu");
}

// minSdkVersion counts only on a uses-sdk that is a direct child of the first manifest element,
// and reading ends when that element ends. Depth has to follow start and end chunks alike, or the
// sibling after permission would be taken as nested.
TEST(AndroidBinaryXMLParserTest, UsesSdkDepthAndPosition) {
    {
        B b;  // before manifest
        b.start("uses-sdk", {B::typed("minSdkVersion", 0x10, 21)}).end("uses-sdk").start("manifest").end("manifest");
        EXPECT_FALSE(AndroidBinaryXMLParser::parse(b.build()).minSdkVersion);
    }
    {
        B b;  // two levels below manifest
        b.start("manifest")
            .start("application")
            .start("uses-sdk", {B::typed("minSdkVersion", 0x10, 21)})
            .end("uses-sdk")
            .end("application")
            .end("manifest");
        EXPECT_FALSE(AndroidBinaryXMLParser::parse(b.build()).minSdkVersion);
    }
    {
        B b;  // after the manifest element ended: never seen; second manifest ignored
        b.start("manifest", {B::str("package", "first")})
            .end("manifest")
            .start("manifest", {B::str("package", "second")})
            .start("uses-sdk", {B::typed("minSdkVersion", 0x10, 21)})
            .end("uses-sdk")
            .end("manifest");
        const auto m = AndroidBinaryXMLParser::parse(b.build());
        EXPECT_EQ(m.packageName, "first");
        EXPECT_FALSE(m.minSdkVersion);
    }
    {
        B b;  // a sibling after a nested element is still at the right depth
        b.start("manifest", {B::str("package", "p.q")})
            .start("permission")
            .end("permission")
            .start("uses-sdk", {B::typed("minSdkVersion", 0x10, 26)})
            .end("uses-sdk")
            .end("manifest");
        EXPECT_EQ(AndroidBinaryXMLParser::parse(b.build()).minSdkVersion, "26");
    }
    {
        B b;  // a nested second manifest element is ignored
        b.start("manifest", {B::str("package", "outer")})
            .start("manifest", {B::str("package", "inner")})
            .end("manifest")
            .end("manifest");
        EXPECT_EQ(AndroidBinaryXMLParser::parse(b.build()).packageName, "outer");
    }
}

TEST(AndroidBinaryXMLParserTest, DuplicateAttributes) {
    B b;
    // Duplicates are settled differently: for versionName the last one wins, 2.0 over 1.0, for
    // minSdkVersion the first, 21 over 30. package has no raw string and a type without text, so
    // it stays absent.
    b.start("manifest", {B::str("versionName", "1.0"), B::str("versionName", "2.0"),
                         {"package", std::nullopt, 0x01, 5}})
        .start("uses-sdk", {B::typed("minSdkVersion", 0x10, 21), B::typed("minSdkVersion", 0x10, 30)})
        .end("uses-sdk")
        .end("manifest");
    const auto m = AndroidBinaryXMLParser::parse(b.build());
    EXPECT_EQ(m.versionName, "2.0");
    EXPECT_FALSE(m.packageName);
    EXPECT_EQ(m.minSdkVersion, "21");

    // An absent minSdkVersion leaves room for a later uses-sdk at the same depth.
    B b2;
    b2.start("manifest")
        .start("uses-sdk", {B::typed("minSdkVersion", 0x01, 5)})
        .end("uses-sdk")
        .start("uses-sdk", {B::typed("minSdkVersion", 0x10, 28)})
        .end("uses-sdk")
        .end("manifest");
    EXPECT_EQ(AndroidBinaryXMLParser::parse(b2.build()).minSdkVersion, "28");
}

TEST(AndroidBinaryXMLParserTest, StrippedAttributeNamesYieldNothing) {
    B b;
    b.start("manifest", {B::str("", "com.example"), B::typed("", 0x10, 3)}).end("manifest");
    EXPECT_EQ(AndroidBinaryXMLParser::parse(b.build()), ParsedAndroidManifest{});
}

TEST(AndroidBinaryXMLParserTest, LaterStringPoolReplacesEarlier) {
    // The first pool names element 0 "x"; the second, read mid-document, has "manifest" first.
    B first;
    first.intern("x");
    B second;
    second.intern("manifest");
    second.intern("package");
    second.intern("later.pool");
    // Only the elements of body are used. Interning in the same order as second makes its indices
    // fit that pool: manifest 0, package 1, later.pool 2.
    B body;
    body.intern("manifest");
    body.intern("package");
    body.intern("later.pool");
    body.start("manifest", {B::str("package", "later.pool")}).end("manifest");
    std::string doc = header(0x0003, 0) + first.stringPoolChunk();
    // Before the second pool "manifest" (index 0) reads as "x": skipped.
    const std::string elems = body.build(false).substr(8);
    // The same bytes are read twice, first against x and then against manifest, and only the
    // second reading finds the package.
    doc += elems + second.stringPoolChunk() + elems;
    putU32(doc, 4, static_cast<std::uint32_t>(doc.size()));
    EXPECT_EQ(AndroidBinaryXMLParser::parse(doc).packageName, "later.pool");
}

TEST(AndroidBinaryXMLParserTest, StringRunningPastDataIsAbsentAndFallsBackToTypedData) {
    B b;
    B::Attr code{"versionCode", std::string("zz"), 0x10, 9};
    b.start("manifest", {code}).end("manifest");
    auto doc = b.build();
    // Find the "zz" string and make its byte length run past the end of the data.
    const auto at = doc.find("zz");
    ASSERT_NE(at, std::string::npos);
    // In a UTF-8 pool the two bytes before a short text are its length in characters and in bytes.
    // 0x7F, or 127, is the largest length that fits in one byte; a higher value would switch to
    // the two-byte form.
    doc[at - 1] = static_cast<char>(0x7F);
    doc[at - 2] = static_cast<char>(0x7F);
    EXPECT_EQ(AndroidBinaryXMLParser::parse(doc).versionCode, "9");
}

TEST(AndroidBinaryXMLParserTest, ShortElementChunkFailsInsteadOfReadingPastIt) {
    B b;
    b.intern("manifest");
    std::string doc = header(0x0003, 0) + b.stringPoolChunk();
    const auto at = doc.size();
    std::string elem = header(0x0102, 24);
    // Fills the declared 24 bytes, so the chunk lies inside the document and fails only because an
    // element needs at least 36.
    elem.append(16, '\0');
    doc += elem;
    putU32(doc, 4, static_cast<std::uint32_t>(doc.size()));
    EXPECT_EQ(parseError(doc), Err::truncatedChunk(static_cast<std::int64_t>(at), 24));

    // Attribute records claimed beyond the chunk.
    B b2;
    b2.start("manifest", {B::str("package", "a")});
    auto doc2 = b2.build();
    const auto elemAt = 8 + b2.stringPoolChunk().size();
    // Offset 28 in the element is the attribute count. Fifty records of 20 bytes need 1000 bytes
    // where the chunk has room for one.
    fakes::putU16(doc2, elemAt + 28, 50);
    EXPECT_EQ(parseError(doc2).kind(), Err::Kind::truncatedChunk);
}

TEST(AndroidBinaryXMLParserTest, OverlappingAttributeRecordsReadAsTheRecordsTheyAre) {
    // Attribute size 0: all 65535 records are the first one, read once.
    B b;
    b.start("manifest", {B::str("package", "same.record"), B::str("versionName", "ignored")})
        .start("uses-sdk", {B::typed("minSdkVersion", 0x10, 24)});
    auto doc = b.build();
    const auto manifestAt = 8 + b.stringPoolChunk().size();
    // Offsets 26 and 28 are the attribute size and count. With a step of 0 the second record,
    // versionName, is never reached.
    fakes::putU16(doc, manifestAt + 26, 0);
    fakes::putU16(doc, manifestAt + 28, 0xFFFF);
    const auto manifest = AndroidBinaryXMLParser::parse(doc);
    EXPECT_EQ(manifest.packageName, "same.record");
    EXPECT_EQ(manifest.versionName, std::nullopt);
    EXPECT_EQ(manifest.minSdkVersion, "24");

    // Attribute size 4: record 1 starts inside record 0; the records must still end in the chunk.
    fakes::putU16(doc, manifestAt + 26, 4);
    fakes::putU16(doc, manifestAt + 28, 2);
    EXPECT_EQ(AndroidBinaryXMLParser::parse(doc).packageName, "same.record");
    // The element is 76 bytes: 36 before the records and two of 20. With a step of 4, record 1
    // ends at 36 + 4 + 20 = 60 and fits, but record 9 would end at 36 + 36 + 20 = 92.
    fakes::putU16(doc, manifestAt + 28, 10);
    EXPECT_EQ(parseError(doc), Err::truncatedChunk(static_cast<std::int64_t>(manifestAt), 76));
}

TEST(AndroidBinaryXMLParserTest, NamesAreMatchedWholeInBothEncodings) {
    for (const bool utf8 : {true, false}) {
        B b(utf8);
        // Near misses on both sides: a longer element name, then a shorter and a longer attribute
        // name. Comparing by prefix would accept some of them.
        b.start("manifestx", {B::str("package", "not.this")})
            .end("manifestx")
            .start("manifest", {B::str("packag", "no"), B::str("package\u00e9", "no"), B::str("package", "a.b")})
            .end("manifest");
        EXPECT_EQ(AndroidBinaryXMLParser::parse(b.build()).packageName, "a.b") << utf8;
    }
}

} // namespace
} // namespace kelvora
