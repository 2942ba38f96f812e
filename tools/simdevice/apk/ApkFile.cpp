/*
 * Packs a manifest's values into a small ZIP and reads them back out of one. Writing turns the
 * text fields into numbers, has the manifest builder encode them and hands the bytes to libzip.
 * Reading extracts the same entry into memory and walks its chunks, resolving names and values
 * through the string pool met on the way. Input that cannot be read gives an empty optional, while
 * failures to write throw.
 */
#include "simdevice/apk/ApkFile.h"

#include <zip.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "simdevice/apk/BinaryManifestBuilder.h"

namespace kelvora::fakes {

namespace {

// Conversion errors from `stoul` are swallowed so that every refusal ends in the one message
// below. Comparing `used` with the length rejects "12abc", and the upper bound rejects 4294967296,
// which would not fit the 32-bit field.
std::uint32_t wholeNumber(const std::string& text, const char* what) {
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used);
        if (used == text.size() && value <= 0xFFFFFFFFul) return static_cast<std::uint32_t>(value);
    } catch (const std::exception&) {
    }
    throw std::runtime_error(std::string("the APK's ") + what + " must be a whole number: " + text);
}

// Little-endian reads that fail instead of reading past the data.
class Reader {
public:
    explicit Reader(const std::string& data) : data_(data) {}
    // Compares by subtraction, so a huge `at` or `n` cannot wrap the sum around. With 10 bytes, at
    // 8 and n 2 pass, and n 3 fails. The reads below check nothing themselves, so test the whole
    // range here before using them.
    bool has(std::size_t at, std::size_t n) const { return at <= data_.size() && n <= data_.size() - at; }
    // The cast keeps a byte such as 0x80 from being sign-extended where `char` is signed.
    std::uint32_t u8(std::size_t at) const { return static_cast<unsigned char>(data_[at]); }
    std::uint32_t u16(std::size_t at) const { return u8(at) | (u8(at + 1) << 8); }
    std::uint32_t u32(std::size_t at) const { return u16(at) | (u16(at + 2) << 16); }
    const std::string& data() const { return data_; }

private:
    // Only a reference: the string must outlive the reader.
    const std::string& data_;
};

// Follows one entry of the offset table, which counts from `stringsAt`, to its string. Gives none
// when the entry, the length or the text runs past the data.
std::optional<std::string> poolString(const Reader& r, std::size_t stringsAt, std::size_t offsetAt, bool utf8) {
    if (!r.has(offsetAt, 4)) return std::nullopt;
    std::size_t p = stringsAt + r.u32(offsetAt);
    if (utf8) {
        // The length in UTF-16 units, then in bytes; each one byte, or two with the top bit set.
        std::size_t length = 0;
        // The second pass overwrites the first length, so the byte count is what remains. The
        // bytes 0x81 0x02 give (1 << 8) | 2 = 258, and `p` moves by two.
        for (int k = 0; k < 2; ++k) {
            if (!r.has(p, 1)) return std::nullopt;
            length = r.u8(p);
            if (length & 0x80) {
                if (!r.has(p, 2)) return std::nullopt;
                length = ((length & 0x7F) << 8) | r.u8(p + 1);
                ++p;
            }
            ++p;
        }
        if (!r.has(p, length)) return std::nullopt;
        return r.data().substr(p, length);
    }
    if (!r.has(p, 2)) return std::nullopt;
    std::size_t units = r.u16(p);
    p += 2;
    if (!r.has(p, units * 2)) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t u = r.u16(p + 2 * i);
        if (u >= 0x80) return std::nullopt;  // the names and values read here are ASCII
        out.push_back(static_cast<char>(u));
    }
    return out;
}

} // namespace

// The numbers are converted before the file system is touched, so a bad version code throws while
// an existing APK is still in place.
void writeApk(const std::filesystem::path& path, const ApkManifest& manifest) {
    const std::string bytes = sampleManifest(manifest.package, manifest.versionName,
                                             wholeNumber(manifest.versionCode, "version code"),
                                             wholeNumber(manifest.minSdk.empty() ? "24" : manifest.minSdk, "minimum SDK"),
                                             manifest.label);
    std::filesystem::create_directories(path.parent_path());
    // `ZIP_EXCL` makes the open fail on an existing file, so the old one has to go first.
    std::filesystem::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive) throw std::runtime_error("cannot create " + path.string());
    // libzip reads these buffers only in `zip_close`, so `entries` must live until then. The
    // explicit length 8 keeps the trailing zero byte that a plain C string would lose.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"AndroidManifest.xml", bytes}, {"classes.dex", std::string("dex\n035\0", 8)}};
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns the source only once it was added; after a failed add it is still
            // ours to free.
            if (source) zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name + " to " + path.string());
        }
    }
    // This is where the file is really written. A failed close leaves the archive open, hence the
    // discard.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::optional<ApkManifest> readApkManifest(const std::filesystem::path& path) {
    int error = 0;
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive(zip_open(path.c_str(), ZIP_RDONLY, &error), zip_discard);
    if (!archive) return std::nullopt;
    zip_stat_t stat;
    // The size must be known and at most 16 MiB before it decides the allocation below.
    if (zip_stat(archive.get(), "AndroidManifest.xml", 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > 16 * 1024 * 1024)
        return std::nullopt;
    // Declared after `archive`, so it is closed before the archive is discarded.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(archive.get(), "AndroidManifest.xml", 0), zip_fclose);
    if (!file) return std::nullopt;
    std::string bytes(stat.size, '\0');
    if (zip_fread(file.get(), bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size())) return std::nullopt;
    return parseCompiledManifest(bytes);
}

std::optional<ApkManifest> parseCompiledManifest(const std::string& bytes) {
    const Reader r(bytes);
    if (!r.has(0, 8) || r.u16(0) != 0x0003) return std::nullopt;
    // Bytes after the declared document are ignored, and a declared size beyond the data is cut to
    // what is there.
    const std::size_t end = std::min<std::size_t>(r.u32(4), bytes.size());
    std::size_t stringsAt = 0, offsetsAt = 0, count = 0;
    bool utf8 = false, pool = false;
    ApkManifest out;
    for (std::size_t at = r.u16(2); r.has(at, 8) && at + 8 <= end;) {
        const std::uint32_t type = r.u16(at), size = r.u32(at + 4);
        // A size below 8 could not hold the chunk's own header, and 0 would keep the loop on the
        // same spot forever.
        if (size < 8 || !r.has(at, size)) return std::nullopt;
        // A later pool replaces the earlier one for the elements after it. Elements before the
        // first pool are skipped.
        if (type == 0x0001 && size >= 28) {
            count = r.u32(at + 8);
            utf8 = (r.u32(at + 16) & 0x100) != 0;
            stringsAt = at + r.u32(at + 20);
            offsetsAt = at + r.u16(at + 2);
            pool = true;
        } else if (type == 0x0102 && pool && size >= 36) {
            const auto string = [&](std::uint32_t index) -> std::optional<std::string> {
                if (index >= count) return std::nullopt;
                return poolString(r, stringsAt, offsetsAt + 4 * std::size_t(index), utf8);
            };
            const auto element = string(r.u32(at + 20));
            // The attribute start counts from byte 16 of the chunk. With a start of 20 and a
            // stride of 20, attributes lie at `at` + 36, `at` + 56 and so on.
            const std::size_t first = at + 16 + r.u16(at + 24), stride = r.u16(at + 26), attributes = r.u16(at + 28);
            for (std::size_t i = 0; element && i < attributes; ++i) {
                const std::size_t a = first + i * stride;
                if (!r.has(a, 20) || a + 20 > at + size) return std::nullopt;
                const auto name = string(r.u32(a + 4));
                if (!name) continue;
                // The raw string wins. Without one, type 0x10 is written out as a decimal, so data
                // 42 becomes "42". Any other typed value is skipped and its field stays empty.
                std::optional<std::string> value = r.u32(a + 8) != 0xFFFFFFFFu ? string(r.u32(a + 8)) : std::nullopt;
                if (!value && r.u8(a + 15) == 0x10) value = std::to_string(static_cast<std::int32_t>(r.u32(a + 16)));
                if (!value) continue;
                if (*element == "manifest" && *name == "package") out.package = *value;
                else if (*element == "manifest" && *name == "versionName") out.versionName = *value;
                else if (*element == "manifest" && *name == "versionCode") out.versionCode = *value;
                else if (*element == "uses-sdk" && *name == "minSdkVersion") out.minSdk = *value;
                else if (*element == "application" && *name == "label") out.label = *value;
            }
        }
        at += size;
    }
    if (out.package.empty()) return std::nullopt;
    return out;
}

} // namespace kelvora::fakes
