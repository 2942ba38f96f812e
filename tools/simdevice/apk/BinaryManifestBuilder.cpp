/*
 * Collects manifest parts as a queue and turns them into bytes only when the document is built.
 * Adding an element puts its strings into a shared table at once, because the pool normally comes
 * before the elements that refer to it by index. Building then emits the header, the pool and each
 * queued part in call order. Sizes are first written as zero and patched once the length is known.
 */
#include "simdevice/apk/BinaryManifestBuilder.h"

#include <algorithm>

namespace kelvora::fakes {

// Overwrites two bytes in place, low byte first; the string must already reach `at` + 2.
void putU16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
// Low byte first: 0x12345678 is stored as 78 56 34 12.
void putU32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void appendU16(std::string& s, std::uint16_t v) {
    s.append(2, '\0');
    putU16(s, s.size() - 2, v);
}
void appendU32(std::string& s, std::uint32_t v) {
    s.append(4, '\0');
    putU32(s, s.size() - 4, v);
}

// Strings are only ever appended, so an index handed out once stays valid. A duplicate gets the
// index of its first occurrence.
std::uint32_t BinaryManifestBuilder::intern(const std::string& s) {
    const auto it = std::find(strings_.begin(), strings_.end(), s);
    if (it != strings_.end()) return static_cast<std::uint32_t>(it - strings_.begin());
    strings_.push_back(s);
    return static_cast<std::uint32_t>(strings_.size() - 1);
}

BinaryManifestBuilder& BinaryManifestBuilder::start(const std::string& element, std::vector<Attr> attrs) {
    intern(element);
    for (auto& a : attrs) {
        intern(a.name);
        if (a.raw) {
            const auto idx = intern(*a.raw);
            // For a string value the data field repeats the pool index. In the sample manifest
            // "manifest", "versionCode" and "versionName" take 0 to 2, so the version name's text
            // gets 3. Data other than 0 is kept, which lets a caller set a differing index.
            if (a.type == 0x03 && a.data == 0) a.data = idx;
        }
    }
    Pending p;
    p.kind = Pending::startElement;
    p.element = element;
    p.attrs = std::move(attrs);
    body_.push_back(std::move(p));
    return *this;
}

// Nothing matches this against an open element; balancing starts and ends is up to the caller.
BinaryManifestBuilder& BinaryManifestBuilder::end(const std::string& element) {
    intern(element);
    Pending p;
    p.kind = Pending::endElement;
    p.element = element;
    body_.push_back(std::move(p));
    return *this;
}

BinaryManifestBuilder& BinaryManifestBuilder::other(std::uint16_t type, std::size_t payload) {
    Pending p;
    p.kind = Pending::otherChunk;
    p.type = type;
    p.payload = payload;
    body_.push_back(std::move(p));
    return *this;
}

// The bytes go out unchanged, without a size patch, so they must bring their own chunk header if a
// reader is to step over them.
BinaryManifestBuilder& BinaryManifestBuilder::raw(const std::string& bytes) {
    Pending p;
    p.kind = Pending::rawBytes;
    p.bytes = bytes;
    body_.push_back(std::move(p));
    return *this;
}

// Queues only a marker. The pool is made when the document is built, so it also holds strings
// added after this call.
BinaryManifestBuilder& BinaryManifestBuilder::poolHere() {
    Pending p;
    p.kind = Pending::pool;
    body_.push_back(std::move(p));
    return *this;
}

std::string BinaryManifestBuilder::stringPoolChunk() const {
    std::string data;
    for (const auto& s : strings_) {
        if (utf8_) {
            // Lengths below 128 here: one byte each.
            data.push_back(static_cast<char>(s.size()));
            // The first count is in UTF-16 units and this one in bytes; one size serves for both
            // because the text is ASCII.
            data.push_back(static_cast<char>(s.size()));
            data += s;
            data.push_back('\0');
        } else {
            appendU16(data, static_cast<std::uint16_t>(s.size()));
            for (unsigned char c : s) appendU16(data, c);  // ASCII test strings
            appendU16(data, 0);
        }
    }
    std::vector<std::uint32_t> offsets;
    {
        std::size_t off = 0;
        for (const auto& s : strings_) {
            offsets.push_back(static_cast<std::uint32_t>(off));
            // Must match the layout written above: two length bytes and a terminator make 3, a
            // 16-bit length and a 16-bit terminator make 4. In UTF-8 "manifest" takes 11 bytes, so
            // the string after it starts 11 further on.
            off += utf8_ ? s.size() + 3 : 2 * s.size() + 4;
        }
    }
    while (data.size() % 4) data.push_back('\0');
    std::string chunk;
    appendU16(chunk, 0x0001);
    appendU16(chunk, 28);
    appendU32(chunk, 0);  // size, patched below
    appendU32(chunk, static_cast<std::uint32_t>(strings_.size()));
    appendU32(chunk, 0);
    appendU32(chunk, utf8_ ? 0x100 : 0);
    // Where the string data starts, counted from the chunk: the 28-byte header plus one 4-byte
    // offset per string, so 40 for three strings.
    appendU32(chunk, static_cast<std::uint32_t>(28 + 4 * strings_.size()));
    appendU32(chunk, 0);
    for (auto o : offsets) appendU32(chunk, o);
    chunk += data;
    putU32(chunk, 4, static_cast<std::uint32_t>(chunk.size()));
    return chunk;
}

std::string BinaryManifestBuilder::render(const Pending& p) const {
    std::string c;
    // Relies on `start` and `end` having added the string. A missing one would give the table's
    // size, an index just past the end.
    const auto indexOf = [this](const std::string& s) {
        return static_cast<std::uint32_t>(std::find(strings_.begin(), strings_.end(), s) - strings_.begin());
    };
    switch (p.kind) {
    case Pending::startElement:
        appendU16(c, 0x0102);
        appendU16(c, 16);
        appendU32(c, 0);
        appendU32(c, 1);            // line
        appendU32(c, 0xFFFFFFFF);   // comment
        appendU32(c, 0xFFFFFFFF);   // namespace
        appendU32(c, indexOf(p.element));
        // Counted from byte 16 of the chunk: the namespace and name take 8 bytes, and the six
        // 16-bit fields from here on take 12.
        appendU16(c, 20);           // attribute start
        // Each attribute is three 32-bit indexes (12 bytes) and an 8-byte value. A field added to
        // the loop below must be counted here too.
        appendU16(c, 20);           // attribute size
        appendU16(c, static_cast<std::uint16_t>(p.attrs.size()));
        appendU16(c, 0);
        appendU16(c, 0);
        appendU16(c, 0);
        for (const auto& a : p.attrs) {
            appendU32(c, 0xFFFFFFFF);
            appendU32(c, indexOf(a.name));
            appendU32(c, a.raw ? indexOf(*a.raw) : 0xFFFFFFFF);
            // The value's own size: this field 2, a zero byte, the type byte and 4 of data.
            appendU16(c, 8);
            c.push_back('\0');
            c.push_back(static_cast<char>(a.type));
            appendU32(c, a.data);
        }
        break;
    case Pending::endElement:
        appendU16(c, 0x0103);
        appendU16(c, 16);
        appendU32(c, 0);
        appendU32(c, 1);
        appendU32(c, 0xFFFFFFFF);
        appendU32(c, 0xFFFFFFFF);
        appendU32(c, indexOf(p.element));
        break;
    case Pending::otherChunk:
        appendU16(c, p.type);
        // The header is 8 bytes, so a payload of 8 gives a chunk of 16.
        appendU16(c, 8);
        appendU32(c, 0);
        c.append(p.payload, '\0');
        break;
    case Pending::rawBytes:
        // Returns early, past the size patch below, which would overwrite bytes 4 to 7 of the
        // caller's data.
        return p.bytes;
    case Pending::pool:
        return stringPoolChunk();
    }
    putU32(c, 4, static_cast<std::uint32_t>(c.size()));
    return c;
}

// Changes no state, so it can be called again after more parts were added. Without the front pool,
// `parseCompiledManifest` skips elements until it meets a queued one.
std::string BinaryManifestBuilder::build(bool withPool) const {
    std::string doc;
    appendU16(doc, 0x0003);
    appendU16(doc, 8);
    appendU32(doc, 0);
    if (withPool) doc += stringPoolChunk();
    for (const auto& p : body_) doc += render(p);
    putU32(doc, 4, static_cast<std::uint32_t>(doc.size()));
    return doc;
}

std::string sampleManifest(const std::string& package, const std::string& versionName, std::uint32_t versionCode,
                           std::uint32_t minSdk, const std::string& label) {
    using B = BinaryManifestBuilder;
    B b;
    // The chunks added with `other` hold only zeros. `parseCompiledManifest` steps over them by
    // size, so they exercise that path.
    b.other(0x0180, 8)  // resource-id map
        .other(0x0100, 16)  // namespace start
        .start("manifest", {B::typed("versionCode", 0x10, versionCode), B::str("versionName", versionName),
                            B::str("package", package)})
        .start("uses-sdk", {B::typed("minSdkVersion", 0x10, minSdk), B::typed("targetSdkVersion", 0x10, 34)})
        .end("uses-sdk")
        .start("application", {B::str("label", label)})
        .end("application")
        .end("manifest")
        .other(0x0101, 16);  // namespace end
    return b.build();
}

} // namespace kelvora::fakes
