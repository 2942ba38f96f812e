/*
 * Unpacks a session ZIP into a private staging folder, verifies it and moves it among the session
 * logs. importArchive() runs the stages in a fixed order: scanCentralDirectory() checks the raw
 * name records, planEntries() judges every entry by its metadata, extract() writes each file while
 * holding it to the planned size and CRC, and the entries are then compared with the manifest's
 * checksums. Nothing is written until the whole plan is accepted, and moveToFreeName() comes last,
 * so the final folder appears only after these checks. Refusals travel as ImportError with a Case;
 * file-system failures use FileError and a stop request CancellationError.
 */
#include "artifacts/export/ImportSessionUseCase.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>
#include <zip.h>
#include <zlib.h>

#include "platform/files/HashingServiceProtocol.h"
#include "artifacts/export/SessionFileNames.h"
#include "support/FileError.h"
#include "support/FileUtil.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

using Case = ImportSessionUseCase::ImportError::Case;
using ImportError = ImportSessionUseCase::ImportError;

constexpr std::size_t chunkSize = 65536;

// ZIP stores numbers with the low byte first; the bytes 0x34 0x12 read as 0x1234. The caller must
// make sure that the bytes exist.
std::uint32_t u16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t u32(const unsigned char* p) { return u16(p) | (std::uint32_t(u16(p + 2)) << 16); }
std::uint64_t u64(const unsigned char* p) { return u32(p) | (std::uint64_t(u32(p + 4)) << 32); }

// Reads `length` bytes at `offset`; false when the file is shorter.
bool readAt(int fd, std::uint64_t offset, std::uint64_t length, std::string& out) {
    out.resize(length);
    std::uint64_t done = 0;
    while (done < length) {
        // pread may return less than asked, so the loop goes on from what is done. Zero means the
        // end of the file, which counts as too short.
        const ssize_t n = ::pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

// libzip hands names out as C strings, so a NUL inside a stored name would be invisible, and
// it refuses a repeated name only as an inconsistency; the central directory is read here to
// see each name whole and name those faults. Throws ImportError.
void scanCentralDirectory(const fs::path& path) {
    const auto unreadable = [] { return ImportError(Case::unreadable, "The archive is not a valid ZIP archive."); };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ImportError(Case::unreadable, "The archive cannot be read.");
    std::unique_ptr<int, void (*)(int*)> closeFd(new int(fd), [](int* f) {
        ::close(*f);
        delete f;
    });
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) throw unreadable();
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size < 22) throw unreadable();
    // The end record sits last, followed by a comment of up to 65535 bytes; the further 20 leave
    // room for the ZIP64 locator in front of it. A 1,000-byte file is read whole, a file above
    // 65,577 bytes only in that much of its tail.
    const std::uint64_t tailLength = std::min<std::uint64_t>(size, 22 + 65535 + 20);
    std::string tail;
    if (!readAt(fd, size - tailLength, tailLength, tail)) throw unreadable();
    const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
    std::size_t eocd = std::string::npos;
    // The search runs backwards from the last place a full record fits, so the record's fields
    // stay inside the buffer. The index is unsigned, so the test for zero has to come before the
    // decrement.
    for (std::size_t at = tailLength - 22;; --at) {
        if (t[at] == 'P' && t[at + 1] == 'K' && t[at + 2] == 5 && t[at + 3] == 6) {
            eocd = at;
            break;
        }
        if (at == 0) break;
    }
    if (eocd == std::string::npos) throw unreadable();
    std::uint64_t entries = u16(t + eocd + 10);
    std::uint64_t cdSize = u32(t + eocd + 12);
    std::uint64_t cdOffset = u32(t + eocd + 16);
    // A field filled with ones says that the real value is in the ZIP64 record. The locator, if
    // there, is the 20 bytes before the end record and holds the ZIP64 record's offset at byte 8.
    if ((entries == 0xFFFF || cdOffset == 0xFFFFFFFF || cdSize == 0xFFFFFFFF) && eocd >= 20 &&
        u32(t + eocd - 20) == 0x07064b50) {
        std::string record;
        if (!readAt(fd, u64(t + eocd - 20 + 8), 56, record)) throw unreadable();
        const auto* r = reinterpret_cast<const unsigned char*>(record.data());
        if (u32(r) != 0x06064b50) throw unreadable();
        entries = u64(r + 32);
        cdSize = u64(r + 40);
        cdOffset = u64(r + 48);
    }
    // Subtracting instead of adding avoids overflow: with size 1,000 and cdOffset 900, a cdSize
    // above 100 is refused. This also bounds the buffer allocated next by the file's size.
    if (cdOffset > size || cdSize > size - cdOffset) throw unreadable();
    std::string directory;
    if (!readAt(fd, cdOffset, cdSize, directory)) throw unreadable();
    const auto* data = reinterpret_cast<const unsigned char*>(directory.data());
    std::uint64_t offset = 0;
    // The views point into directory, which must stay unchanged while the set is in use.
    std::set<std::string_view> names;
    for (std::uint64_t i = 0; i < entries; ++i) {
        // The offset never passes cdSize, so the subtraction cannot wrap.
        if (cdSize - offset < 46 || u32(data + offset) != 0x02014b50) throw unreadable();
        const std::uint32_t nameLength = u16(data + offset + 28);
        // A record is 46 fixed bytes, then the name, the extra field and the comment. A 10-byte
        // name with nothing after it makes 56, which is where the next record starts.
        const std::uint64_t total = 46ull + nameLength + u16(data + offset + 30) + u16(data + offset + 32);
        if (cdSize - offset < total) throw unreadable();
        const auto* name = data + offset + 46;
        for (std::uint32_t k = 0; k < nameLength; ++k)
            if (name[k] == 0) throw ImportError(Case::unsafeEntryName, "An entry name of the archive holds a NUL.");
        const std::string_view stored(reinterpret_cast<const char*>(name), nameLength);
        // Names are compared as stored, so "s/a" and "s/a/" both pass here; planEntries() catches
        // that pair.
        if (!names.insert(stored).second)
            throw ImportError(Case::duplicateEntry, "The archive names \"" + std::string(stored) + "\" twice.");
        offset += total;
    }
}

struct Closer {
    void operator()(zip_t* z) const { zip_discard(z); }
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// One accepted entry. The size and crc are filled in for files only, and extract() holds the
// unpacked data to them.
struct Entry {
    zip_uint64_t index = 0;
    std::string name; // without a trailing "/"
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

// Splits and checks a stored name; the components of a safe relative path.
std::vector<std::string> componentsOf(const std::string& raw) {
    const auto unsafe = [&](const char* why) {
        return ImportError(Case::unsafeEntryName, fmt::format("The archive entry \"{}\" {}.", raw, why));
    };
    if (raw.empty()) throw unsafe("has no name");
    if (raw.front() == '/') throw unsafe("is an absolute path");
    if (raw.find('\\') != std::string::npos) throw unsafe("holds a backslash");
    std::string body = raw;
    // One trailing slash marks a folder and is dropped, so "s/logs/" gives "s" and "logs". The
    // body is not empty here, as a lone "/" was refused above.
    if (body.back() == '/') body.pop_back();
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto slash = body.find('/', start);
        std::string part = body.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") throw unsafe("climbs out of its folder");
        // An empty part comes from a doubled slash, as in "s//a". Refusing it also means that no
        // returned component is empty, which planEntries() relies on when it reads the first
        // character of root.
        if (part.empty() || part == ".") throw unsafe("is not a plain path");
        parts.push_back(std::move(part));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// The checked plan of the archive's entries; throws ImportError at the first refusal.
std::vector<Entry> planEntries(zip_t* archive, const ImportSessionUseCase::Limits& limits, std::string& root) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) throw ImportError(Case::unreadable, "The archive is not a valid ZIP archive.");
    if (static_cast<std::uint64_t>(count) > limits.maxEntries)
        throw ImportError(Case::tooManyEntries, fmt::format("The archive holds more than {} entries.", limits.maxEntries));
    std::vector<Entry> plan;
    std::set<std::string> files;
    std::set<std::string> directories;
    std::set<std::string> named;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            throw ImportError(Case::unreadable, "The archive is not a valid ZIP archive.");
        const std::string raw = st.name;
        const auto parts = componentsOf(raw);
        Entry entry;
        entry.index = index;
        entry.isDirectory = raw.back() == '/';

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
            // For entries made on Unix, the upper 16 bits of the attributes hold the file mode.
            // 0xA1FF0000 gives 0xA1FF, whose type bits 0xA000 mean a link. Type 0 means that none
            // was recorded, and the entry is let through.
            const mode_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFLNK) throw ImportError(Case::linkEntry, "The archive entry \"" + raw + "\" is a link.");
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                throw ImportError(Case::linkEntry, "The archive entry \"" + raw + "\" is not a file or a folder.");
            if (type == S_IFDIR) entry.isDirectory = true;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw ImportError(Case::unreadable, "The archive entry \"" + raw + "\" is encrypted.");

        if (root.empty()) root = parts.front();
        // A hidden session folder would be one the sessions list never shows, or pass for the
        // import's own staging folder.
        if (root.front() == '.')
            throw ImportError(Case::unsafeEntryName, "The archive's folder \"" + root + "\" is hidden.");
        // A single component is only accepted for a folder: a file at the top level would lie
        // beside the root.
        if (parts.front() != root || (parts.size() == 1 && !entry.isDirectory))
            throw ImportError(Case::multipleRoots, "The archive holds more than one top-level folder.");

        std::string name;
        // Every parent prefix is noted as a folder: "s/a/b.txt" records "s" and "s/a". If "s/a"
        // was already a file, the entry is refused; the reverse order is caught after the loop.
        for (std::size_t k = 0; k < parts.size(); ++k) {
            name += (k ? "/" : "") + parts[k];
            if (k + 1 < parts.size()) {
                if (files.count(name)) throw ImportError(Case::duplicateEntry, "The archive names \"" + name + "\" twice.");
                directories.insert(name);
            }
        }
        // A folder entry may follow entries inside it, so only a file clashes with a known folder
        // name.
        if (!named.insert(name).second || (!entry.isDirectory && directories.count(name)))
            throw ImportError(Case::duplicateEntry, "The archive names \"" + name + "\" twice.");
        entry.name = name;
        // Folders skip the size checks, as no data is extracted for them.
        if (entry.isDirectory) {
            directories.insert(name);
            plan.push_back(entry);
            continue;
        }
        files.insert(name);
        entry.size = st.size;
        entry.crc = st.crc;
        if (st.size > limits.maxEntryBytes)
            throw ImportError(Case::entryTooLarge, "The archive entry \"" + name + "\" is too large.");
        // Each size has passed the entry limit before it is added, so with the default limits
        // total cannot overflow.
        total += st.size;
        if (total > limits.maxTotalBytes) throw ImportError(Case::archiveTooLarge, "The archive is too large to import.");
        // The zero test guards the division, which drops the remainder: with the limit of 200, 2
        // MiB from 10,000 bytes gives 209 and is refused, from 20,000 bytes 104 and is accepted.
        if (st.size >= limits.ratioCheckMinBytes &&
            (st.comp_size == 0 || st.size / st.comp_size > limits.maxCompressionRatio))
            throw ImportError(Case::compressionRatio, "The archive entry \"" + name + "\" is compressed beyond reason.");
        plan.push_back(entry);
    }
    if (root.empty()) throw ImportError(Case::missingManifest, "The archive is empty.");
    return plan;
}

void extract(zip_t* archive, const Entry& entry, const fs::path& target, std::stop_token stop) {
    const auto damaged = [&](const std::string& why) {
        return ImportError(Case::damagedEntry, "The archive entry \"" + entry.name + "\" is damaged: " + why);
    };
    std::unique_ptr<zip_file_t, Closer> file(zip_fopen_index(archive, entry.index, 0));
    if (!file) throw damaged(zip_error_strerror(zip_get_error(archive)));
    // O_EXCL refuses a path that already exists, so no entry can overwrite another.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError::of("Could not create", target, errno);
    std::unique_ptr<int, void (*)(int*)> closeFd(new int(fd), [](int* f) {
        ::close(*f);
        delete f;
    });
    std::vector<char> buffer(chunkSize);
    std::uint64_t written = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        if (stop.stop_requested()) throw CancellationError();
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
        if (n < 0) throw damaged(zip_file_strerror(file.get()));
        if (n == 0) break;
        written += static_cast<std::uint64_t>(n);
        // Checked before the write, so the file never grows beyond the size that planEntries()
        // counted against the limits.
        if (written > entry.size) throw damaged("more data than recorded");
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(n));
        // A write may take only part of the buffer; off carries on from there.
        for (zip_int64_t off = 0; off < n;) {
            const ssize_t w = ::write(fd, buffer.data() + off, static_cast<std::size_t>(n - off));
            if (w < 0) {
                if (errno == EINTR) continue;
                throw FileError::of("Could not write", target, errno);
            }
            off += w;
        }
    }
    if (written != entry.size) throw damaged("less data than recorded");
    if (static_cast<std::uint32_t>(crc) != entry.crc) throw damaged("CRC mismatch");
}

// Moves `folder` to `parent`/`name`, or "name (n)" while that is taken, never over anything.
fs::path moveToFreeName(const fs::path& folder, const fs::path& parent, const std::string& name) {
    for (int n = 1;; ++n) {
        const fs::path target = parent / (n == 1 ? name : name + " (" + std::to_string(n) + ")");
        // RENAME_NOREPLACE lets the kernel test and move in one step, so a folder made meanwhile
        // is not replaced. With "run" taken, the next tries are "run (2)" and "run (3)".
        if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
        if (errno != EEXIST || n > 10'000) throw FileError::of("Could not move the imported session to", target, errno);
    }
}

} // namespace

ImportSessionUseCase::ImportSessionUseCase(Dependencies dependencies) : deps_(std::move(dependencies)) {}

ImportSessionUseCase::ImportedSession ImportSessionUseCase::importArchive(const fs::path& archivePath,
                                                                          std::stop_token stop) {
    const auto& log = deps_.logger;
    try {
        // A pipe or a device would hold the import on its first read.
        std::error_code kind;
        if (!fs::is_regular_file(archivePath, kind))
            throw ImportError(Case::unreadable, "The archive is not a regular file.");
        scanCentralDirectory(archivePath);
        int openError = 0;
        std::unique_ptr<zip_t, Closer> archive(zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
        if (!archive) throw ImportError(Case::unreadable, "The archive is not a valid ZIP archive.");
        std::string root;
        const auto plan = planEntries(archive.get(), deps_.limits, root);

        std::error_code ec;
        fs::create_directories(deps_.sessionLogsFolder, ec);
        // Staging lies inside the target folder, so the final rename stays on one file system.
        std::string pattern = (deps_.sessionLogsFolder / ".import-XXXXXX").string();
        // mkdtemp replaces the six X in pattern itself, so pattern names the real folder
        // afterwards.
        if (!::mkdtemp(pattern.data())) throw FileError::of("Could not create", pattern, errno);
        TemporaryRootGuard staging{fs::path(pattern)};
        const fs::path stagingRoot(pattern);

        for (const auto& entry : plan) {
            const fs::path target = stagingRoot / entry.name;
            // Parents are made for files too, since an archive need not have entries for its
            // folders.
            fs::create_directories(entry.isDirectory ? target : target.parent_path(), ec);
            if (ec) throw FileError::of("Could not create", target, ec.value());
            if (!entry.isDirectory) extract(archive.get(), entry, target, stop);
        }

        const fs::path folder = stagingRoot / root;
        const fs::path manifestPath = folder / SessionManifest::documentName;
        if (!fs::is_regular_file(fs::symlink_status(manifestPath, ec)))
            throw ImportError(Case::missingManifest, "The archive holds no session manifest.");
        SessionManifest manifest;
        // On failure file_size returns the largest possible value, so that case is refused as
        // well.
        if (fs::file_size(manifestPath, ec) > SessionManifest::maxDocumentBytes)
            throw ImportError(Case::invalidManifest, "The session manifest is larger than " +
                                                         std::to_string(SessionManifest::maxDocumentBytes >> 20) + " MiB.");
        try {
            manifest = SessionManifest::decode(readFile(manifestPath).value_or(""));
        } catch (const std::exception& e) {
            throw ImportError(Case::invalidManifest, std::string("The session manifest cannot be read: ") + e.what());
        }
        if (!manifest.fileChecksums)
            throw ImportError(Case::invalidManifest, "The session manifest lists no checksums.");

        std::set<std::string> seen;
        // This pass refuses entries that the manifest does not list or whose digest differs; the
        // names seen let the loop after it find listed entries that are absent.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name == SessionManifest::documentName) continue;
            const auto expected = manifest.fileChecksums->find(name);
            if (expected == manifest.fileChecksums->end())
                throw ImportError(Case::checksumMismatch, "\"" + name + "\" is not listed in the session manifest.");
            std::string actual;
            try {
                actual = hashSessionEntry(deps_.hashingService, it->path());
            } catch (const std::exception& e) {
                throw ImportError(Case::checksumMismatch, "\"" + name + "\" cannot be verified: " + e.what());
            }
            if (actual != expected->second)
                throw ImportError(Case::checksumMismatch, "\"" + name + "\" does not match the session manifest.");
            seen.insert(name);
        }
        // A listing cut short must be reported as such, before the unseen names are taken for
        // missing files.
        if (ec) throw FileError::of("Could not list", folder, ec.value());
        for (const auto& [name, digest] : *manifest.fileChecksums)
            if (!seen.count(name))
                throw ImportError(Case::checksumMismatch, "\"" + name + "\" is missing from the archive.");

        const fs::path imported = moveToFreeName(folder, deps_.sessionLogsFolder, root);
        log.info("📦 imported session " + manifest.sessionId + " → " + imported.string());
        return ImportedSession{imported, std::move(manifest)};
    } catch (const ImportError& e) {
        // Only refusals are logged here; FileError and CancellationError pass through unlogged.
        log.warning(std::string("📦 import refused: ") + e.what());
        throw;
    }
}

} // namespace kelvora
