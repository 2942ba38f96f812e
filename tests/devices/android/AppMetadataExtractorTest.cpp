/*
 * Checks how APK, IPA and .app builds are turned into app metadata, and how unsuitable files are
 * refused. The tests write small builds into a temporary directory, run an extractor, the router
 * or the build check over them, and compare the result with an expected record or message. A
 * failed extraction gives the platform's empty record and a WARN line, so the failure tests look
 * at both. The log capture lasts for a whole test, which lets the success tests demand that
 * nothing was logged at all. Property lists come from libplist, or are put together by hand where
 * libplist cannot write the text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <plist/plist.h>

#include "devices/android/AndroidTestSupport.h"
#include "simdevice/apk/BinaryManifestBuilder.h"
#include "devices/android/packages/ApkMetadataExtractor.h"
#include "devices/AppMetadataExtractor.h"
#include "devices/BuildFileCheck.h"
#include "devices/ios/IpaInfoPlistExtractor.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using B = fakes::BinaryManifestBuilder;

// An Info.plist with the four keys (CFBundleVersion as a number when `numericBuild`).
std::string metadataInfoPlist(bool binary, bool numericBuild = false) {
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string("com.example.ios"));
    plist_dict_set_item(dict, "CFBundleShortVersionString", plist_new_string("3.1"));
    // The numeric form lets a test see what becomes of a build number that is not text.
    plist_dict_set_item(dict, "CFBundleVersion", numericBuild ? plist_new_uint(77) : plist_new_string("77"));
    plist_dict_set_item(dict, "MinimumOSVersion", plist_new_string("15.0"));
    char* out = nullptr;
    uint32_t length = 0;
    if (binary) plist_to_bin(dict, &out, &length);
    else plist_to_xml(dict, &out, &length);
    // Copied by length, because the binary form can hold NUL bytes that would cut a C string
    // short.
    std::string bytes(out, length);
    // The library allocated this buffer and left it to the caller, so it is released once the copy
    // is made.
    std::free(out);
    // Frees the four values as well, since the dictionary took them over when they were set.
    plist_free(dict);
    return bytes;
}

// A binary property list of one dictionary with one text, written byte by byte: the library
// writes no text with a NUL in it, which a hostile archive's list may hold.
std::string binaryPlistWithOneString(const std::string& key, const std::string& value) {
    std::string out = "bplist00";
    // An object's place in this list is its number: 0 is the dictionary, 1 the key and 2 the
    // value. Each offset must therefore be noted just before its object is appended.
    std::vector<std::size_t> offsets;
    offsets.push_back(out.size());
    out += "\xD1\x01\x02"; // a dictionary of one pair: objects 1 and 2
    offsets.push_back(out.size());
    out += "\x5F\x11"; // an ASCII string whose length follows as a two-byte integer
    // High byte first, as the format asks: "CFBundleIdentifier" has 18 characters and gives 0x00
    // 0x12.
    out += static_cast<char>(key.size() >> 8);
    out += static_cast<char>(key.size() & 0xFF);
    out += key;
    // The value in UTF-16 (Latin-1 characters only here), which keeps a NUL through the library.
    std::u16string units;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte >= 0xC0 && i + 1 < value.size())
            units += static_cast<char16_t>(((byte & 0x1F) << 6) | (static_cast<unsigned char>(value[++i]) & 0x3F));
        else units += static_cast<char16_t>(byte);
    }
    offsets.push_back(out.size());
    // Marks a UTF-16 string whose length follows in two bytes. That length counts units and not
    // bytes, so a text of 16 units says 16 and takes up 32 bytes.
    out += "\x6F\x11";
    out += static_cast<char>(units.size() >> 8);
    out += static_cast<char>(units.size() & 0xFF);
    for (const char16_t u : units) {
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
    // Taken before the offsets are appended, because the trailer has to give the place where the
    // table starts.
    const std::size_t table = out.size();
    // Two bytes for each entry, which must agree with the offset size in the trailer. Offsets
    // above 65535 would not fit, so this helper suits short texts.
    for (const auto offset : offsets) {
        out += static_cast<char>(offset >> 8);
        out += static_cast<char>(offset & 0xFF);
    }
    const auto bigEndian8 = [&](std::uint64_t v) {
        for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    };
    // Starts the 32-byte trailer: six zero bytes, two size bytes and three eight-byte numbers,
    // here the object count 3, the top object 0 and the table's offset. Readers find it by
    // counting back from the end, so nothing may be appended after it.
    out += std::string(6, '\0');
    out += '\x02'; // offset size
    out += '\x01'; // object reference size
    bigEndian8(offsets.size());
    bigEndian8(0);
    bigEndian8(table);
    return out;
}

// The record that metadataInfoPlist should lead to. The build is a parameter because a numeric
// CFBundleVersion leaves that field without a value.
ExtractedAppMetadata iosMetadata(std::optional<std::string> build = "77") {
    return {Platform::iOS, "com.example.ios", "3.1", std::move(build), "15.0"};
}

// The router picks an extractor by the file's extension, while apk_ and ipa_ are called directly
// where a test is about one extractor's own rules or warnings.
class AppMetadataExtractorTest : public ::testing::Test {
protected:
    fs::path file(const std::string& name) { return dir_.path() / name; }
    TempDir dir_;
    testing::LogCapture log_;
    ApkMetadataExtractor apk_;
    IpaInfoPlistExtractor ipa_;
    std::shared_ptr<AppMetadataExtractor> router_ = AppMetadataExtractor::makeDefault();
};

TEST_F(AppMetadataExtractorTest, ApkFromItsBinaryManifest) {
    // The upper-case extension must still be taken as an APK, and the manifest sits between two
    // other entries so that its position cannot matter.
    testing::writeZip(file("Game.APK"), {{"res/layout/main.xml", "x"},
                                         {"AndroidManifest.xml", fakes::sampleManifest("com.game", "2.0", 12, 26)},
                                         {"classes.dex", "dex"}});
    const ExtractedAppMetadata expected{Platform::android, "com.game", "2.0", "12", "API 26"};
    EXPECT_EQ(router_->extract(file("Game.APK")), expected);
    EXPECT_EQ(log_.lines(), std::vector<std::string>{});
}

TEST_F(AppMetadataExtractorTest, ApkMinimumOsText) {
    // The text is trimmed and "API " is put before it: " 21 " gives "API 21", and a codename is
    // passed through the same way. Blank text and a missing attribute both give no value.
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {" 21 ", "API 21"}, {"   ", std::nullopt}, {"Tiramisu", "API Tiramisu"}, {std::nullopt, std::nullopt}};
    for (const auto& [minSdk, text] : cases) {
        B b;
        std::vector<B::Attr> attrs;
        if (minSdk) attrs.push_back(B::str("minSdkVersion", *minSdk));
        b.start("manifest", {B::str("package", "p.q")}).start("uses-sdk", attrs).end("uses-sdk").end("manifest");
        testing::writeZip(file("a.apk"), {{"AndroidManifest.xml", b.build()}});
        EXPECT_EQ(apk_.extract(file("a.apk")).minimumOSVersion, text) << minSdk.value_or("<none>");
    }
    // A manifest without attributes is still readable, so it gives the same empty record as a
    // failure but without a warning.
    B bare;
    bare.start("manifest").end("manifest");
    testing::writeZip(file("bare.apk"), {{"AndroidManifest.xml", bare.build()}});
    EXPECT_EQ(apk_.extract(file("bare.apk")), ExtractedAppMetadata::empty(Platform::android));
    EXPECT_EQ(log_.lines(), std::vector<std::string>{});
}

TEST_F(AppMetadataExtractorTest, ApkFailuresGiveEmptyAndroidMetadata) {
    const auto empty = ExtractedAppMetadata::empty(Platform::android);
    kelvora::testing::writeTextFile(file("notzip.apk"), "plain text");
    EXPECT_EQ(apk_.extract(file("notzip.apk")), empty);
    EXPECT_TRUE(log_.contains("WARN", "ApkMetadataExtractor",
                              "extractViaArchiveReader: failed to open .apk as ZIP at " + file("notzip.apk").string()));

    // The manifest has to be at the top of the archive; an entry whose path merely ends in the
    // right name does not count.
    testing::writeZip(file("nested.apk"), {{"res/AndroidManifest.xml", fakes::sampleManifest()}});
    EXPECT_EQ(apk_.extract(file("nested.apk")), empty);
    EXPECT_TRUE(log_.contains("WARN", "ApkMetadataExtractor",
                              "extractViaArchiveReader: AndroidManifest.xml not found in nested.apk"));

    // The length 16 is given because the bytes contain NULs. The chunk at offset 8 declares 32
    // bytes, while 8 are left, and the parser has to stop there and not read past the end.
    testing::writeZip(file("bad.apk"),
                      {{"AndroidManifest.xml", std::string("\x03\x00\x08\x00\x10\x00\x00\x00\x01\x00\x1c\x00\x20\x00\x00\x00", 16)}});
    EXPECT_EQ(apk_.extract(file("bad.apk")), empty);
    EXPECT_TRUE(log_.contains("WARN", "ApkMetadataExtractor",
                              "extractViaArchiveReader: AndroidBinaryXMLParser failed: truncatedChunk(at: 8, declaredSize: 32)"));

    // Manifests inside a package are in Android's binary XML, so readable XML text is refused at
    // its first bytes.
    testing::writeZip(file("text.apk"), {{"AndroidManifest.xml", "<manifest package=\"x\"/>"}});
    EXPECT_EQ(apk_.extract(file("text.apk")), empty);
    EXPECT_TRUE(log_.contains("WARN", "ApkMetadataExtractor",
                              "extractViaArchiveReader: AndroidBinaryXMLParser failed: invalidMagic"));

    // A package under another name is not read, even with a readable manifest.
    testing::writeZip(file("renamed.zip"), {{"AndroidManifest.xml", fakes::sampleManifest("z.z")}});
    EXPECT_EQ(apk_.extract(file("renamed.zip")), empty);
    EXPECT_TRUE(log_.contains("WARN", "ApkMetadataExtractor",
                              "ApkMetadataExtractor: extract called with non-APK URL renamed.zip"));
}

TEST_F(AppMetadataExtractorTest, CorruptedEntryFailsItsChecksum) {
    const auto manifest = fakes::sampleManifest("crc.check");
    // The entry is stored without compression, which lets the search below find the package name
    // in the raw archive.
    testing::writeZip(file("crc.apk"), {{"AndroidManifest.xml", manifest}}, true);
    // Flip one byte of the stored data: the CRC-32 no longer matches.
    std::fstream f(file("crc.apk"), std::ios::in | std::ios::out | std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto at = all.find("crc.check");
    ASSERT_NE(at, std::string::npos);
    // A file stream needs a seek when it turns from reading to writing. The iterators above work
    // on the buffer directly, so reaching the end left no eof state on the stream to get in the
    // way.
    f.seekp(static_cast<std::streamoff>(at));
    // Turns "crc.check" into "Crc.check". The size stays the same and the text stays plausible, so
    // the checksum is what gives the change away.
    f.put('C');
    // Closing writes the changed byte out to disk before the extractor opens the archive.
    f.close();
    EXPECT_EQ(apk_.extract(file("crc.apk")), ExtractedAppMetadata::empty(Platform::android));
    const auto warnings = log_.messages("WARN", "ApkMetadataExtractor");
    // An assertion, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("extractViaArchiveReader: failed to extract AndroidManifest.xml: ")) << warnings[0];
}

TEST_F(AppMetadataExtractorTest, IpaWithXmlOrBinaryInfoPlist) {
    for (const bool binary : {false, true}) {
        // The framework's Info.plist comes first and holds junk. If a deeper path were accepted,
        // that entry would be picked and the parse would fail.
        testing::writeZip(file("App.ipa"), {{"Payload/App.app/Frameworks/X.framework/Info.plist", "junk"},
                                            {"Payload/App.app/Info.plist", metadataInfoPlist(binary)}});
        EXPECT_EQ(router_->extract(file("App.ipa")), iosMetadata()) << binary;
    }
    // A doubled slash in the entry path counts as one, and the extension is matched without regard
    // to case.
    testing::writeZip(file("Slash.IPA"), {{"Payload//App.app/Info.plist", metadataInfoPlist(false)}});
    EXPECT_EQ(router_->extract(file("Slash.IPA")), iosMetadata());
    // A numeric build is dropped and not turned into "77", while the other fields are kept and no
    // warning is logged.
    testing::writeZip(file("Num.ipa"), {{"Payload/App.app/Info.plist", metadataInfoPlist(true, true)}});
    EXPECT_EQ(router_->extract(file("Num.ipa")), iosMetadata(std::nullopt));
    EXPECT_EQ(log_.lines(), std::vector<std::string>{});
}

TEST_F(AppMetadataExtractorTest, IpaIdentifiersMustBeReverseDnsAndVersionsShort) {
    struct Case {
        std::string identifier;
        bool kept;
    };
    // Kept identifiers have several non-empty parts joined by dots, made of ASCII letters, digits
    // and hyphens. The refused ones have a control character, a single part, an empty part, a
    // space, an accented letter, or 256 characters in all. The NUL case states its length of 16,
    // since a plain literal would end after "com.example".
    const std::vector<Case> cases{
        {"com.example.ios", true},
        {"com.Example-App.ios2", true},
        {std::string("com.example\0.ios", 16), false},
        {"com.example.ios\n[ERROR] forged", false},
        {"example", false},
        {"com..example", false},
        {".com.example", false},
        {"com.example.", false},
        {"com.ex ample", false},
        {"com.\u00e9xample", false},
        {"com." + std::string(252, 'a'), false},
    };
    for (const auto& c : cases) {
        const auto metadata = IpaInfoPlistExtractor::parsePlist(binaryPlistWithOneString("CFBundleIdentifier", c.identifier));
        // A refused identifier empties its own field and does not fail the parse, so a record is
        // expected for every case.
        ASSERT_TRUE(metadata) << c.identifier;
        EXPECT_EQ(metadata->bundleIdentifier, c.kept ? std::optional(c.identifier) : std::nullopt) << c.identifier;
    }

    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string("com.example.ios"));
    // 1 << 20 makes a version of 1,048,576 characters, which is dropped without harm to the
    // identifier beside it.
    plist_dict_set_item(dict, "CFBundleShortVersionString", plist_new_string(std::string(1 << 20, '1').c_str()));
    // The limit lies between this line and the next: 255 characters are kept as the build number,
    // and 256 are dropped as the minimum OS version.
    plist_dict_set_item(dict, "CFBundleVersion", plist_new_string(std::string(255, '7').c_str()));
    plist_dict_set_item(dict, "MinimumOSVersion", plist_new_string(std::string(256, '9').c_str()));
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_xml(dict, &out, &length);
    const auto metadata = IpaInfoPlistExtractor::parsePlist(std::string(out, length));
    std::free(out);
    plist_free(dict);
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->bundleIdentifier, "com.example.ios");
    EXPECT_EQ(metadata->shortVersion, std::nullopt);
    EXPECT_EQ(metadata->buildNumber, std::string(255, '7'));
    EXPECT_EQ(metadata->minimumOSVersion, std::nullopt);
}

TEST_F(AppMetadataExtractorTest, IpaFailures) {
    const auto empty = ExtractedAppMetadata::empty(Platform::iOS);
    // The folder name is matched with its case, so "payload" in lower case is not found, unlike
    // the file extension, where case is ignored.
    testing::writeZip(file("lower.ipa"), {{"payload/App.app/Info.plist", metadataInfoPlist(false)}});
    EXPECT_EQ(ipa_.extract(file("lower.ipa")), empty);
    EXPECT_TRUE(log_.contains("WARN", "IpaInfoPlistExtractor",
                              "extractFromIpa: no Payload/*.app/Info.plist entry found in lower.ipa"));

    kelvora::testing::writeTextFile(file("broken.ipa"), "not a zip");
    EXPECT_EQ(ipa_.extract(file("broken.ipa")), empty);
    EXPECT_TRUE(log_.contains("WARN", "IpaInfoPlistExtractor",
                              "extractFromIpa: failed to open archive at " + file("broken.ipa").string()));

    // A well-formed property list whose top value is an array: it parses, yet it has no keys to
    // read and so counts as a failure.
    plist_t array = plist_new_array();
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(array, &xml, &length);
    testing::writeZip(file("array.ipa"), {{"Payload/App.app/Info.plist", std::string(xml, length)}});
    std::free(xml);
    plist_free(array);
    EXPECT_EQ(ipa_.extract(file("array.ipa")), empty);
    EXPECT_TRUE(log_.contains("WARN", "IpaInfoPlistExtractor",
                              "parsePlist: Info.plist data did not deserialize to a [String: Any] dictionary"));

    // Nested far deeper than any Info.plist (the 443 KB archive that overflowed the parser's stack).
    std::string deep = "<plist>";
    // The elements are left open on purpose, so the depth grows with every round until 100,000
    // dictionaries are nested. The parse must end in the ordinary warning and not use up the
    // stack.
    for (int i = 0; i < 100'000; ++i) deep += "<dict><key>k</key>";
    testing::writeZip(file("deep.ipa"), {{"Payload/App.app/Info.plist", deep}});
    // The same text as a bundle on disk, so that the limit is checked on both ways into the
    // parser.
    kelvora::testing::writeTextFile(file("Deep.app") / "Info.plist", deep);
    for (const char* name : {"deep.ipa", "Deep.app"}) {
        // Each round has a fresh capture. The array case above logged the very same message to
        // log_, so a check against that one would pass even if nothing were logged here.
        testing::LogCapture log;
        EXPECT_EQ(ipa_.extract(file(name)), empty) << name;
        EXPECT_TRUE(log.contains("WARN", "IpaInfoPlistExtractor",
                                 "parsePlist: Info.plist data did not deserialize to a [String: Any] dictionary"))
            << name;
    }

    // No x.zip was written; the extension alone decides, before any file is needed.
    EXPECT_EQ(ipa_.extract(file("x.zip")), empty);
    EXPECT_TRUE(log_.contains("WARN", "IpaInfoPlistExtractor", "extract(from:) called with unsupported extension '.zip' for URL x.zip"));
}

TEST_F(AppMetadataExtractorTest, AppBundleReadsItsTopInfoPlist) {
    kelvora::testing::writeTextFile(file("My.app") / "Info.plist", metadataInfoPlist(true));
    EXPECT_EQ(router_->extract(file("My.app")), iosMetadata());
    // std::filesystem gives a path ending in a slash an empty file name and so an empty extension.
    // The bundle must be recognised all the same.
    EXPECT_EQ(router_->extract(dir_.path() / "My.app/"), iosMetadata());

    fs::create_directories(file("Empty.app"));
    EXPECT_EQ(router_->extract(file("Empty.app")), ExtractedAppMetadata::empty(Platform::iOS));
    EXPECT_TRUE(log_.contains("WARN", "IpaInfoPlistExtractor", "extractFromAppBundle: Info.plist missing or unreadable at " +
                                                                    (file("Empty.app") / "Info.plist").string()));
}

TEST_F(AppMetadataExtractorTest, RouterRejectsOtherExtensions) {
    // Neither file exists, as the name is enough to refuse them. Without an extension the logged
    // text has a bare dot: '.'.
    for (const auto& [name, ext] : std::vector<std::pair<std::string, std::string>>{{"build.zip", "zip"}, {"build", ""}}) {
        EXPECT_EQ(router_->extract(file(name)), ExtractedAppMetadata::empty(Platform::iOS));
        EXPECT_TRUE(log_.contains("WARN", "AppMetadataExtractor",
                                  "AppMetadataExtractor: unsupported extension '." + ext + "' for URL " + name +
                                      " — returning .empty(platform: .iOS) as defensive default"));
    }
}

TEST_F(AppMetadataExtractorTest, BuildFileCheckAcceptsBuildsAndNamesWhatOthersLack) {
    testing::writeZip(file("Shop.apk"), {{"AndroidManifest.xml", fakes::sampleManifest()}});
    // Folder entries come before the plist here, as many zip tools write them, and must not keep
    // the plist from being found.
    testing::writeZip(file("Shop.ipa"), {{"Payload/", ""}, {"Payload/Shop.app/", ""},
                                         {"Payload/Shop.app/Info.plist", metadataInfoPlist(false)}});
    fs::create_directories(file("Shop.app"));
    std::ofstream(file("Shop.app") / "Info.plist") << metadataInfoPlist(false);
    // No value means that the file is accepted; otherwise the result is the sentence that says
    // what is wrong.
    for (const char* build : {"Shop.apk", "Shop.ipa", "Shop.app"})
        EXPECT_EQ(BuildFileCheck::problem(file(build)), std::nullopt) << build;

    std::ofstream(file("Text.apk")) << "38 bytes that are not a zip archive..";
    testing::writeZip(file("Nested.apk"), {{"res/AndroidManifest.xml", fakes::sampleManifest()}});
    // One plist lies a bundle too deep and the other at the top of the archive, so neither has the
    // path Payload/<name>.app/Info.plist.
    testing::writeZip(file("Deep.ipa"), {{"Payload/Shop.app/Sub.app/Info.plist", "x"}, {"Info.plist", "x"}});
    fs::create_directories(file("Empty.app"));
    // Missing.ipa is not created above: a file that is absent gets the same reason as one that
    // cannot be read as an archive.
    const std::vector<std::pair<const char*, const char*>> refused = {
        {"Text.apk", "“Text.apk” is not an Android package: it cannot be read as an APK archive."},
        {"Nested.apk", "“Nested.apk” is not an Android package: it holds no AndroidManifest.xml."},
        {"Deep.ipa", "“Deep.ipa” is not an iOS app archive: it holds no Payload/<name>.app/Info.plist."},
        {"Empty.app", "“Empty.app” is not an iOS app bundle: it holds no Info.plist."},
        {"Missing.ipa", "“Missing.ipa” is not an iOS app archive: it cannot be read as an IPA archive."},
    };
    for (const auto& [name, reason] : refused) EXPECT_EQ(BuildFileCheck::problem(file(name)), reason) << name;
}

} // namespace
} // namespace kelvora
