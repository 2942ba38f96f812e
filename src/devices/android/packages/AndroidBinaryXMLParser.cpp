#include "devices/android/packages/AndroidBinaryXMLParser.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

namespace kelvora {

AndroidBinaryXMLParseError::AndroidBinaryXMLParseError(Kind kind, std::string description,
                                                       std::int64_t at, std::uint32_t declaredSize)
    : KelvoraError(std::move(description)), kind_(kind), at_(at), declaredSize_(declaredSize) {}

AndroidBinaryXMLParseError AndroidBinaryXMLParseError::truncatedChunk(std::int64_t at,
                                                                      std::uint32_t declaredSize) {
    return {Kind::truncatedChunk,
            "The binary manifest is truncated: the chunk at byte " + std::to_string(at) +
                " declares " + std::to_string(declaredSize) + " bytes.",
            at, declaredSize};
}

AndroidBinaryXMLParseError AndroidBinaryXMLParseError::invalidMagic() {
    return {Kind::invalidMagic, "The data is not a binary XML document."};
}

AndroidBinaryXMLParseError AndroidBinaryXMLParseError::missingStringPool() {
    return {Kind::missingStringPool, "The binary manifest has no string pool before its first element."};
}

std::string AndroidBinaryXMLParseError::caseText() const {
    switch (kind_) {
    case Kind::truncatedChunk:
        return "truncatedChunk(at: " + std::to_string(at_) + ", declaredSize: " +
               std::to_string(declaredSize_) + ")";
    case Kind::invalidMagic: return "invalidMagic";
    case Kind::missingStringPool: return "missingStringPool";
    }
    return {};
}

namespace {

constexpr std::uint16_t kDocumentChunk = 0x0003;
constexpr std::uint16_t kStringPoolChunk = 0x0001;
constexpr std::uint16_t kElementStartChunk = 0x0102;
constexpr std::uint16_t kElementEndChunk = 0x0103;
constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

// Little-endian reads over the whole data; callers check the bounds first.
class Bytes {
public:
    explicit Bytes(std::string_view data) : data_(data) {}
    std::uint64_t size() const { return data_.size(); }
    bool has(std::uint64_t offset, std::uint64_t width) const {
        return offset <= data_.size() && width <= data_.size() - offset;
    }
    std::uint8_t u8(std::uint64_t o) const { return static_cast<std::uint8_t>(data_[o]); }
    std::uint16_t u16(std::uint64_t o) const {
        return static_cast<std::uint16_t>(u8(o) | (u8(o + 1) << 8));
    }
    std::uint32_t u32(std::uint64_t o) const {
        return static_cast<std::uint32_t>(u8(o)) | (static_cast<std::uint32_t>(u8(o + 1)) << 8) |
               (static_cast<std::uint32_t>(u8(o + 2)) << 16) |
               (static_cast<std::uint32_t>(u8(o + 3)) << 24);
    }
    std::string_view slice(std::uint64_t o, std::uint64_t n) const { return data_.substr(o, n); }

private:
    std::string_view data_;
};

struct ChunkHeader {
    std::uint16_t type = 0;
    std::uint32_t size = 0;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const auto n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::optional<std::string> decodeUtf8At(const Bytes& b, std::uint64_t p) {
    // Two lengths (UTF-16 units, then bytes), each one byte or two with the top bit set.
    std::uint64_t lengths[2] = {0, 0};
    for (auto& len : lengths) {
        if (!b.has(p, 1)) return std::nullopt;
        const auto b0 = b.u8(p);
        if (b0 & 0x80) {
            if (!b.has(p, 2)) return std::nullopt;
            len = (static_cast<std::uint64_t>(b0 & 0x7F) << 8) | b.u8(p + 1);
            p += 2;
        } else {
            len = b0;
            p += 1;
        }
    }
    if (!b.has(p, lengths[1])) return std::nullopt;
    const auto text = b.slice(p, lengths[1]);
    if (!isValidUtf8(text)) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> decodeUtf16At(const Bytes& b, std::uint64_t p) {
    if (!b.has(p, 2)) return std::nullopt;
    const std::uint16_t w0 = b.u16(p);
    std::uint64_t units;
    if (w0 & 0x8000) {
        if (!b.has(p, 4)) return std::nullopt;
        units = (static_cast<std::uint64_t>(w0 & 0x7FFF) << 16) | b.u16(p + 2);
        p += 4;
    } else {
        units = w0;
        p += 2;
    }
    if (!b.has(p, units * 2)) return std::nullopt;
    std::string out;
    out.reserve(units);
    for (std::uint64_t i = 0; i < units; ++i) {
        const std::uint32_t u = b.u16(p + 2 * i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= units) return std::nullopt;
            const std::uint32_t low = b.u16(p + 2 * (i + 1));
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// The offsets are checked when the pool is read; the strings are decoded on first use
// (a lookup of an index decodes at most once), so a pool of many large overlapping strings
// costs only what the parser actually looks up.
class StringPool {
public:
    StringPool(const Bytes& bytes, std::uint64_t stringsBase, bool utf8, std::vector<std::uint32_t> offsets)
        : bytes_(&bytes), base_(stringsBase), utf8_(utf8), offsets_(std::move(offsets)) {}

    std::size_t count() const { return offsets_.size(); }

    // Absent when the index is out of range or the entry does not decode.
    const std::optional<std::string>& lookup(std::uint32_t index) {
        static const std::optional<std::string> none;
        if (index >= offsets_.size()) return none;
        const auto [slot, isNew] = decoded_.try_emplace(index);
        if (isNew) {
            const std::uint64_t p = position(index);
            if (p < bytes_->size()) slot->second = utf8_ ? decodeUtf8At(*bytes_, p) : decodeUtf16At(*bytes_, p);
        }
        return slot->second;
    }

    // Whether the entry reads as `ascii`. The declared length is compared first, so a long
    // entry is never decoded just to be compared with a short name.
    bool equals(std::uint32_t index, std::string_view ascii) {
        if (index >= offsets_.size()) return false;
        if (const auto length = declaredLength(position(index)); !length || *length != ascii.size()) return false;
        const auto& text = lookup(index);
        return text && *text == ascii;
    }

private:
    std::uint64_t position(std::uint32_t index) const { return base_ + offsets_[index]; }

    // The byte length of a UTF-8 entry, or the unit count of a UTF-16 one; none when the
    // header lies outside the data.
    std::optional<std::uint64_t> declaredLength(std::uint64_t p) const {
        const Bytes& b = *bytes_;
        if (utf8_) {
            for (int k = 0; k < 2; ++k) {
                if (!b.has(p, 1)) return std::nullopt;
                const auto b0 = b.u8(p);
                if (!(b0 & 0x80)) {
                    if (k == 1) return b0;
                    p += 1;
                    continue;
                }
                if (!b.has(p, 2)) return std::nullopt;
                if (k == 1) return (static_cast<std::uint64_t>(b0 & 0x7F) << 8) | b.u8(p + 1);
                p += 2;
            }
            return std::nullopt;
        }
        if (!b.has(p, 2)) return std::nullopt;
        const std::uint16_t w0 = b.u16(p);
        if (!(w0 & 0x8000)) return w0;
        if (!b.has(p, 4)) return std::nullopt;
        return (static_cast<std::uint64_t>(w0 & 0x7FFF) << 16) | b.u16(p + 2);
    }

    const Bytes* bytes_;
    std::uint64_t base_;
    bool utf8_;
    std::vector<std::uint32_t> offsets_;
    std::unordered_map<std::uint32_t, std::optional<std::string>> decoded_;  // only what was looked up
};

std::optional<ChunkHeader> readHeader(const Bytes& b, std::uint64_t at) {
    if (!b.has(at, 8)) return std::nullopt;
    return ChunkHeader{b.u16(at), b.u32(at + 4)};
}

// The chunk is known to lie inside the data.
StringPool readStringPool(const Bytes& b, std::uint64_t pos, std::uint32_t size) {
    // Fixed fields run up to offset 28; a shorter chunk cannot hold them.
    if (size < 28) throw AndroidBinaryXMLParseError::truncatedChunk(static_cast<std::int64_t>(pos), size);
    const std::uint32_t count = b.u32(pos + 8);
    const bool utf8 = (b.u8(pos + 17) & 0x01) != 0;
    const std::uint32_t stringsStart = b.u32(pos + 20);
    std::vector<std::uint32_t> offsets;
    const std::uint64_t chunkEnd = pos + size;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = pos + 28 + 4 * i;
        if (entry + 4 > chunkEnd) throw AndroidBinaryXMLParseError::truncatedChunk(static_cast<std::int64_t>(entry), size);
        offsets.push_back(b.u32(entry));
    }
    return StringPool(b, pos + stringsStart, utf8, std::move(offsets));
}

std::optional<std::string> typedValue(StringPool& pool, std::uint8_t type, std::uint32_t data) {
    switch (type) {
    case 0x03: return pool.lookup(data);
    case 0x10: return std::to_string(static_cast<std::int32_t>(data));
    case 0x11: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(data));
        return std::string(buf);
    }
    case 0x12: return std::string(data != 0 ? "true" : "false");
    default: return std::nullopt;
    }
}

// The attribute records of an element start chunk. The chunk is known to lie inside the data
// and to hold its fixed fields; a record reaching past the chunk fails the parse.
class AttributeRecords {
public:
    AttributeRecords(const Bytes& b, std::uint64_t pos, std::uint32_t size) : b_(b) {
        first_ = pos + 16 + b.u16(pos + 24);
        stride_ = b.u16(pos + 26);
        count_ = b.u16(pos + 28);
        // Records with no distance between them are all the same record: one read tells all.
        if (stride_ == 0 && count_ > 1) count_ = 1;
        // The records only move forward: the last one tells whether all lie inside the chunk.
        if (count_ > 0 && first_ + (count_ - 1) * stride_ + 20 > pos + size)
            throw AndroidBinaryXMLParseError::truncatedChunk(static_cast<std::int64_t>(pos), size);
    }

    std::uint64_t count() const { return count_; }

    std::uint64_t at(std::uint64_t i) const { return first_ + i * stride_; }

    bool named(std::uint64_t rec, StringPool& pool, std::string_view name) const {
        return pool.equals(b_.u32(rec + 4), name);
    }

    // The raw value's text when it has one, else the typed data's.
    std::optional<std::string> value(std::uint64_t rec, StringPool& pool) const {
        if (const std::uint32_t raw = b_.u32(rec + 8); raw != kNoIndex) {
            if (const auto& text = pool.lookup(raw)) return text;
        }
        return typedValue(pool, b_.u8(rec + 15), b_.u32(rec + 16));
    }

private:
    const Bytes& b_;
    std::uint64_t first_ = 0;
    std::uint64_t stride_ = 0;
    std::uint64_t count_ = 0;
};

} // namespace

ParsedAndroidManifest AndroidBinaryXMLParser::parse(std::string_view data) {
    const Bytes b(data);
    const auto document = readHeader(b, 0);
    if (!document) throw AndroidBinaryXMLParseError::truncatedChunk(0, 0);
    if (document->size < 8) throw AndroidBinaryXMLParseError::truncatedChunk(0, document->size);
    if (document->type != kDocumentChunk) throw AndroidBinaryXMLParseError::invalidMagic();

    const std::uint64_t end = document->size;
    std::uint64_t pos = 8;
    std::uint64_t depth = 0;
    std::optional<std::uint64_t> manifestDepth;
    std::optional<StringPool> pool;
    ParsedAndroidManifest result;

    while (pos < end) {
        if (pos >= b.size()) break;
        const auto header = readHeader(b, pos);
        if (!header || header->size < 8) break;
        const std::uint64_t next = pos + header->size;
        if (next > end || next > b.size())
            throw AndroidBinaryXMLParseError::truncatedChunk(static_cast<std::int64_t>(pos), header->size);

        switch (header->type) {
        case kStringPoolChunk:
            pool.emplace(readStringPool(b, pos, header->size));
            break;
        case kElementStartChunk: {
            if (!pool) throw AndroidBinaryXMLParseError::missingStringPool();
            ++depth;
            // Fixed fields run up to the attribute count at offset 28.
            if (header->size < 30)
                throw AndroidBinaryXMLParseError::truncatedChunk(static_cast<std::int64_t>(pos), header->size);
            const std::uint32_t nameIndex = b.u32(pos + 20);
            if (!manifestDepth && pool->equals(nameIndex, "manifest")) {
                manifestDepth = depth;
                // Of attributes with the same name the last one counts; only those are read.
                const AttributeRecords records(b, pos, header->size);
                std::optional<std::uint64_t> package, versionName, versionCode;
                for (std::uint64_t i = 0; i < records.count(); ++i) {
                    const auto rec = records.at(i);
                    if (records.named(rec, *pool, "package")) package = rec;
                    else if (records.named(rec, *pool, "versionName")) versionName = rec;
                    else if (records.named(rec, *pool, "versionCode")) versionCode = rec;
                }
                if (package) result.packageName = records.value(*package, *pool);
                if (versionName) result.versionName = records.value(*versionName, *pool);
                if (versionCode) result.versionCode = records.value(*versionCode, *pool);
            } else if (manifestDepth && depth == *manifestDepth + 1 && !result.minSdkVersion &&
                       pool->equals(nameIndex, "uses-sdk")) {
                const AttributeRecords records(b, pos, header->size);
                for (std::uint64_t i = 0; i < records.count(); ++i) {
                    const auto rec = records.at(i);
                    if (records.named(rec, *pool, "minSdkVersion")) {
                        result.minSdkVersion = records.value(rec, *pool);
                        break;
                    }
                }
            }
            break;
        }
        case kElementEndChunk:
            if (manifestDepth && *manifestDepth == depth) return result;
            if (depth > 0) --depth;
            break;
        default:
            break;
        }
        pos = next;
    }
    return result;
}

} // namespace kelvora
