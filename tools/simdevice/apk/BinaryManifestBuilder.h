#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvora::fakes {

// Builds compiled binary AndroidManifest.xml bytes (the sample APK, the tests): a document chunk holding a
// string pool and element chunks, laid out as the Android tools write them.
class BinaryManifestBuilder {
public:
    struct Attr {
        std::string name;
        std::optional<std::string> raw;  // raw value string, or none (0xFFFFFFFF)
        std::uint8_t type = 0x03;
        std::uint32_t data = 0;          // for type 0x03 without data: the raw string's index
    };

    static Attr str(std::string name, std::string value) { return {std::move(name), value, 0x03, 0}; }
    static Attr typed(std::string name, std::uint8_t type, std::uint32_t data) {
        return {std::move(name), std::nullopt, type, data};
    }

    explicit BinaryManifestBuilder(bool utf8 = true) : utf8_(utf8) {}

    // Index of a string in the pool (added when missing).
    std::uint32_t intern(const std::string& s);

    BinaryManifestBuilder& start(const std::string& element, std::vector<Attr> attrs = {});
    BinaryManifestBuilder& end(const std::string& element);
    // A chunk of another type (namespace, resource map...) with `payload` bytes.
    BinaryManifestBuilder& other(std::uint16_t type, std::size_t payload = 8);
    // Raw bytes appended as a body chunk (no header added).
    BinaryManifestBuilder& raw(const std::string& bytes);
    // Puts a second string pool here (with the current strings) instead of only at the front.
    BinaryManifestBuilder& poolHere();

    // The complete document: header, string pool first (unless omitted), then the body.
    std::string build(bool withPool = true) const;
    std::string stringPoolChunk() const;

private:
    struct Pending {
        enum Kind { startElement, endElement, otherChunk, rawBytes, pool } kind = startElement;
        std::string element;
        std::vector<Attr> attrs;
        std::uint16_t type = 0;
        std::size_t payload = 0;
        std::string bytes;
    };
    std::string render(const Pending& p) const;

    bool utf8_;
    std::vector<std::string> strings_;
    std::vector<Pending> body_;
};

// A typical manifest: package, versions, a uses-sdk child and the application's label.
std::string sampleManifest(const std::string& package = "com.example.app", const std::string& versionName = "1.2.3",
                           std::uint32_t versionCode = 42, std::uint32_t minSdk = 24, const std::string& label = "App");

void putU16(std::string& s, std::size_t at, std::uint16_t v);
void putU32(std::string& s, std::size_t at, std::uint32_t v);
void appendU16(std::string& s, std::uint16_t v);
void appendU32(std::string& s, std::uint32_t v);

} // namespace kelvora::fakes
