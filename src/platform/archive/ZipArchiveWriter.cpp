#include "platform/archive/ZipArchiveWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include "support/FileError.h"
#include "support/SecureRandom.h"
#include "support/Sha256.h"
#include "support/Text.h"
#include "support/UsableCores.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t outputBufferSize = 4u << 20;
// Small enough to stay in the cache between the checksums and the deflate of the same bytes.
constexpr std::size_t readChunkSize = 1u << 20;
// From this size on a file's local header carries ZIP64 sizes; below it even its deflated
// size fits in 32 bits.
constexpr std::uint64_t zip64FromSize = 0xF000'0000ull;
constexpr std::uint64_t max32 = 0xFFFF'FFFFull;
// Fast deflate: exported sessions are mostly screenshots (stored) and logs, where level 1
// keeps most of the gain at a fraction of the time.
constexpr std::uint32_t deflateLevel = 1;
constexpr std::uint32_t deflateLevelBufferSize = ISAL_DEF_LVL1_DEFAULT;
// Files up to this size are read whole, checksummed and compressed by the hashing threads; a
// larger one is streamed by the writer in slices while they go on with the next entries.
constexpr std::uint64_t preparedUpTo = 4u << 20;
// Most bytes read or compressed ahead of the writer at a time.
constexpr std::uint64_t preparedBudget = 64u << 20;
// From this size a block is written straight from its own memory rather than copied into
// the output buffer.
constexpr std::size_t directWriteFrom = 64u << 10;

constexpr std::uint16_t methodStore = 0;
constexpr std::uint16_t methodDeflate = 8;
constexpr std::uint16_t flagUtf8Name = 1u << 11;
constexpr std::uint16_t madeByUnix = (3u << 8) | 45u;

ArchiveWriteError systemError(const std::string& action, const fs::path& path, int error) {
    return ArchiveWriteError(error, action + " " + path.string() + ": " + std::strerror(error));
}

// Little-endian record fields.
class Record {
public:
    Record& u16(std::uint64_t v) { return put(v, 2); }
    Record& u32(std::uint64_t v) { return put(v, 4); }
    Record& u64(std::uint64_t v) { return put(v, 8); }
    Record& bytes(std::string_view s) {
        data_.append(s);
        return *this;
    }
    const std::string& data() const { return data_; }

private:
    Record& put(std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i) data_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string data_;
};

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// The archive file, written through one large buffer at tracked positions.
class Output {
public:
    Output(int fd, fs::path path) : fd_(fd), path_(std::move(path)) { buffer_.reserve(outputBufferSize); }

    std::uint64_t position() const { return flushed_ + buffer_.size(); }

    void append(const void* data, std::size_t size) {
        if (buffer_.size() + size > outputBufferSize) flush();
        if (size >= outputBufferSize) {
            writeAt(static_cast<const char*>(data), size, flushed_);
            flushed_ += size;
            return;
        }
        buffer_.append(static_cast<const char*>(data), size);
    }
    void append(const std::string& s) { append(s.data(), s.size()); }

    // Appends a large block from its own memory, in one write together with what is buffered.
    void appendDirect(const char* data, std::size_t size) {
        if (size < directWriteFrom) {
            append(data, size);
            return;
        }
        std::array<iovec, 2> parts{iovec{buffer_.data(), buffer_.size()}, iovec{const_cast<char*>(data), size}};
        const std::size_t total = buffer_.size() + size;
        ssize_t n;
        do n = ::pwritev(fd_, parts.data(), 2, static_cast<off_t>(flushed_));
        while (n < 0 && errno == EINTR);
        if (n < 0) throw systemError("Could not write", path_, errno);
        auto written = static_cast<std::size_t>(n);
        if (written < buffer_.size()) {
            writeAt(buffer_.data() + written, buffer_.size() - written, flushed_ + written);
            written = buffer_.size();
        }
        const std::size_t fromData = written - buffer_.size();
        writeAt(data + fromData, size - fromData, flushed_ + written);
        flushed_ += total;
        buffer_.clear();
    }

    // Appends `size` bytes of `in` from `offset`, copied by the kernel where the file systems
    // allow it (no pass through this process); false when they do not, nothing appended then.
    bool appendCopyOf(int in, std::uint64_t offset, std::size_t size) {
        if (!kernelCopy_) return false;
        flush();
        auto from = static_cast<off_t>(offset);
        auto to = static_cast<off_t>(flushed_);
        std::size_t left = size;
        while (left > 0) {
            const ssize_t n = ::copy_file_range(in, &from, fd_, &to, left, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (left == size && (n == 0 || errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                                     errno == EOPNOTSUPP || errno == EBADF)) {
                    kernelCopy_ = false;
                    return false;
                }
                if (n == 0) errno = EIO; // the file shrank under the copy
                throw systemError("Could not write", path_, errno);
            }
            left -= static_cast<std::size_t>(n);
        }
        flushed_ += size;
        return true;
    }

    // Rewrites bytes appended before, at `offset`.
    void patch(std::uint64_t offset, const std::string& bytes) {
        if (offset >= flushed_) {
            std::memcpy(buffer_.data() + (offset - flushed_), bytes.data(), bytes.size());
            return;
        }
        flush();
        writeAt(bytes.data(), bytes.size(), offset);
    }

    void flush() {
        writeAt(buffer_.data(), buffer_.size(), flushed_);
        flushed_ += buffer_.size();
        buffer_.clear();
    }

private:
    void writeAt(const char* data, std::size_t size, std::uint64_t at) {
        while (size > 0) {
            const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(at));
            if (n < 0) {
                if (errno == EINTR) continue;
                throw systemError("Could not write", path_, errno);
            }
            data += n;
            size -= static_cast<std::size_t>(n);
            at += static_cast<std::uint64_t>(n);
        }
    }

    int fd_;
    fs::path path_;
    std::string buffer_;
    std::uint64_t flushed_ = 0;
    bool kernelCopy_ = true;
};

struct Entry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = methodStore;
    std::uint16_t versionNeeded = 10;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0;
    std::uint64_t uncompressed = 0;
    std::uint64_t offset = 0;
    std::uint32_t external = 0;
    bool zip64Sizes = false;
};

// MS-DOS time and date of a modification time, in local time as archivers show it.
void setDosTime(Entry& entry, std::time_t when) {
    std::tm local{};
    if (!::localtime_r(&when, &local) || local.tm_year + 1900 < 1980) {
        entry.dosDate = (1 << 5) | 1; // 1980-01-01, the earliest the format holds
        return;
    }
    const int year = std::min(local.tm_year + 1900, 2107);
    entry.dosTime = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    entry.dosDate = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

bool needsUtf8Flag(std::string_view name) {
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !ascii && text::isValidUtf8(name);
}

// Up to `limit` bytes into `buffer`; fewer only at the end of the file.
std::size_t readSome(int fd, const fs::path& file, char* buffer, std::size_t limit) {
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, buffer + got, limit - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw systemError("Could not read", file, errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::uint32_t crcOf(std::uint32_t crc, const char* data, std::size_t n) {
    return static_cast<std::uint32_t>(crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(data), n));
}

// The bytes written are the file as it was listed: a file that grows meanwhile is cut there.
std::uint64_t listedSize(const struct stat& info) { return static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0)); }

// An empty file has nothing to deflate.
bool storedAsIs(const fs::path& file, std::uint64_t size) {
    return size == 0 || ZipArchiveWriter::isStoredUncompressed(file);
}

// The reusable memory of one raw deflate stream; one per thread that deflates.
struct DeflateBuffers {
    std::vector<std::uint8_t> level;
    std::vector<char> out;
};

// One raw deflate stream, fed in slices; its output goes to `sink(data, size)`.
class Deflater {
public:
    Deflater(DeflateBuffers& buffers, const fs::path& archive) : buffers_(buffers), archive_(archive) {
        isal_deflate_init(&stream_);
        stream_.level = deflateLevel;
        if (buffers_.level.empty()) buffers_.level.resize(deflateLevelBufferSize);
        if (buffers_.out.empty()) buffers_.out.resize(readChunkSize);
        stream_.level_buf = buffers_.level.data();
        stream_.level_buf_size = static_cast<std::uint32_t>(buffers_.level.size());
        stream_.gzip_flag = IGZIP_DEFLATE;
        stream_.flush = NO_FLUSH;
    }

    template <class Sink>
    void feed(const char* data, std::size_t size, bool last, Sink&& sink) {
        // avail_in is 32 bits: a caller's slice is far smaller, an in-memory entry is split.
        constexpr std::size_t most = 1u << 30;
        do {
            const std::size_t n = std::min(size, most);
            stream_.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data));
            stream_.avail_in = static_cast<std::uint32_t>(n);
            stream_.end_of_stream = last && n == size ? 1 : 0;
            auto& out = buffers_.out;
            do {
                stream_.next_out = reinterpret_cast<std::uint8_t*>(out.data());
                stream_.avail_out = static_cast<std::uint32_t>(out.size());
                if (isal_deflate(&stream_) != COMP_OK)
                    throw ArchiveWriteError(EIO, "Could not compress into " + archive_.string());
                sink(out.data(), out.size() - stream_.avail_out);
            } while (stream_.avail_out == 0 || (stream_.end_of_stream && stream_.internal_state.state != ZSTATE_END));
            data += n;
            size -= n;
        } while (size > 0);
    }

private:
    DeflateBuffers& buffers_;
    const fs::path& archive_;
    isal_zstream stream_{};
};

// Where the writer's own deflate streams go: straight into the archive.
struct OutputSink {
    Output& out;
    void operator()(const char* data, std::size_t n) const { out.append(data, n); }
};

// A file read whole by a hashing thread: its checksums and the exact bytes of its entry.
struct Prepared {
    bool streamed = false; // too large to hold: the writer reads it itself
    bool deflated = false;
    std::uint32_t crc = 0;
    std::uint64_t uncompressed = 0;
    std::unique_ptr<char[]> raw; // a stored entry's bytes
    std::size_t rawSize = 0;
    std::string compressed;      // a deflated entry's bytes
    std::optional<Sha256::Digest> sha256;
    std::uint64_t reserved = 0;  // its share of the budget
    std::exception_ptr error;
};

class Packer {
public:
    Packer(Output& out, const fs::path& archive) : out_(out), archive_(archive), chunk_(readChunkSize) {}

    void addDirectory(const std::string& name, const struct stat& info) {
        Entry entry = started(name, info, S_IFDIR);
        writeLocalHeader(entry);
        entries_.push_back(std::move(entry));
    }

    // `digest` set: the file's SHA-256 is taken from the same read.
    void addFile(const fs::path& file, const std::string& name, const struct stat& info, Sha256* digest = nullptr) {
        Fd in(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (in.fd < 0) throw systemError("Could not read", file, errno);
        Entry entry = started(name, info, S_IFREG);
        const std::uint64_t size = listedSize(info);
        const bool store = storedAsIs(file, size);
        entry.method = store ? methodStore : methodDeflate;
        entry.versionNeeded = store ? 10 : 20;
        entry.zip64Sizes = size >= zip64FromSize;
        if (entry.zip64Sizes) entry.versionNeeded = 45;
        writeLocalHeader(entry);
        const std::uint64_t dataStart = out_.position();

        if (store)
            storeData(in.fd, file, size, entry, digest);
        else
            deflateData(in.fd, file, size, entry, digest);
        entry.compressed = out_.position() - dataStart;
        patchLocalHeader(entry);
        entries_.push_back(std::move(entry));
    }

    // A file read whole beforehand: its header carries the checksum and sizes from the start,
    // and the bytes that follow are the ones they were taken from.
    void addPrepared(const std::string& name, const struct stat& info, const Prepared& file) {
        Entry entry = started(name, info, S_IFREG);
        entry.method = file.deflated ? methodDeflate : methodStore;
        entry.versionNeeded = file.deflated ? 20 : 10;
        entry.crc = file.crc;
        entry.uncompressed = file.uncompressed;
        entry.compressed = file.deflated ? file.compressed.size() : file.rawSize;
        writeLocalHeader(entry);
        if (file.deflated)
            out_.appendDirect(file.compressed.data(), file.compressed.size());
        else
            out_.appendDirect(file.raw.get(), file.rawSize);
        entries_.push_back(std::move(entry));
    }

    // A file made in memory.
    void addBytes(const std::string& name, const std::string& content, const struct stat& folderInfo) {
        struct stat info = folderInfo;
        info.st_mode = S_IFREG | 0644;
        info.st_mtime = std::time(nullptr);
        Entry entry = started(name, info, S_IFREG);
        entry.method = content.empty() ? methodStore : methodDeflate;
        entry.versionNeeded = content.empty() ? 10 : 20;
        account(entry, content.data(), content.size(), nullptr);
        writeLocalHeader(entry);
        const std::uint64_t dataStart = out_.position();
        if (!content.empty()) {
            Deflater deflater(deflateBuffers_, archive_);
            deflater.feed(content.data(), content.size(), true, OutputSink{out_});
        }
        entry.compressed = out_.position() - dataStart;
        patchLocalHeader(entry);
        entries_.push_back(std::move(entry));
    }

    std::vector<Entry>& entries() { return entries_; }

    void writeCentralDirectory() {
        const std::uint64_t start = out_.position();
        for (const auto& e : entries_) {
            const bool bigUncompressed = e.zip64Sizes || e.uncompressed >= max32;
            const bool bigCompressed = e.zip64Sizes || e.compressed >= max32;
            const bool bigOffset = e.offset >= max32;
            Record extra;
            if (bigUncompressed || bigCompressed || bigOffset) {
                Record fields;
                if (bigUncompressed) fields.u64(e.uncompressed);
                if (bigCompressed) fields.u64(e.compressed);
                if (bigOffset) fields.u64(e.offset);
                extra.u16(0x0001).u16(fields.data().size()).bytes(fields.data());
            }
            const bool zip64 = !extra.data().empty();
            Record r;
            r.u32(0x02014b50)
                .u16(madeByUnix)
                .u16(zip64 ? 45 : e.versionNeeded)
                .u16(e.flags)
                .u16(e.method)
                .u16(e.dosTime)
                .u16(e.dosDate)
                .u32(e.crc)
                .u32(bigCompressed ? max32 : e.compressed)
                .u32(bigUncompressed ? max32 : e.uncompressed)
                .u16(e.name.size())
                .u16(extra.data().size())
                .u16(0)  // comment
                .u16(0)  // disk
                .u16(0)  // internal attributes
                .u32(e.external)
                .u32(bigOffset ? max32 : e.offset)
                .bytes(e.name)
                .bytes(extra.data());
            out_.append(r.data());
        }
        const std::uint64_t size = out_.position() - start;
        const std::uint64_t count = entries_.size();
        if (count >= 0xFFFF || size >= max32 || start >= max32) {
            const std::uint64_t zip64End = out_.position();
            Record end64;
            end64.u32(0x06064b50).u64(44).u16(madeByUnix).u16(45).u32(0).u32(0).u64(count).u64(count).u64(size).u64(start);
            end64.u32(0x07064b50).u32(0).u64(zip64End).u32(1);
            out_.append(end64.data());
        }
        Record end;
        end.u32(0x06054b50)
            .u16(0)
            .u16(0)
            .u16(std::min<std::uint64_t>(count, 0xFFFF))
            .u16(std::min<std::uint64_t>(count, 0xFFFF))
            .u32(std::min(size, max32))
            .u32(std::min(start, max32))
            .u16(0);
        out_.append(end.data());
    }

private:
    Entry started(const std::string& name, const struct stat& info, mode_t type) {
        Entry entry;
        entry.name = name;
        entry.flags = needsUtf8Flag(name) ? flagUtf8Name : 0;
        entry.external = static_cast<std::uint32_t>(type | (info.st_mode & 07777)) << 16;
        entry.offset = out_.position();
        setDosTime(entry, info.st_mtime);
        return entry;
    }

    void writeLocalHeader(const Entry& e) {
        Record r;
        r.u32(0x04034b50)
            .u16(e.versionNeeded)
            .u16(e.flags)
            .u16(e.method)
            .u16(e.dosTime)
            .u16(e.dosDate)
            .u32(e.crc)
            .u32(e.zip64Sizes ? max32 : e.compressed)
            .u32(e.zip64Sizes ? max32 : e.uncompressed)
            .u16(e.name.size())
            .u16(e.zip64Sizes ? 20 : 0)
            .bytes(e.name);
        if (e.zip64Sizes) r.u16(0x0001).u16(16).u64(e.uncompressed).u64(e.compressed);
        out_.append(r.data());
    }

    // The checksum and sizes, known once the data is written.
    void patchLocalHeader(const Entry& e) {
        Record r;
        r.u32(e.crc);
        if (!e.zip64Sizes) {
            r.u32(e.compressed).u32(e.uncompressed);
            out_.patch(e.offset + 14, r.data());
            return;
        }
        out_.patch(e.offset + 14, r.data());
        Record sizes;
        sizes.u64(e.uncompressed).u64(e.compressed);
        out_.patch(e.offset + 30 + e.name.size() + 4, sizes.data());
    }

    static void account(Entry& e, const char* data, std::size_t n, Sha256* digest) {
        e.crc = crcOf(e.crc, data, n);
        e.uncompressed += n;
        if (digest) digest->update(data, n);
    }

    // The checksums come from this process's read; the bytes, where possible, from the kernel's
    // copy of the same range, which is cheaper than writing them back out.
    void storeData(int fd, const fs::path& file, std::uint64_t size, Entry& e, Sha256* digest) {
        std::uint64_t done = 0;
        while (done < size) {
            const std::size_t n = readSome(fd, file, chunk_.data(), std::min<std::uint64_t>(size - done, chunk_.size()));
            if (n == 0) break;
            account(e, chunk_.data(), n, digest);
            if (!out_.appendCopyOf(fd, done, n)) out_.append(chunk_.data(), n);
            done += n;
        }
    }

    void deflateData(int fd, const fs::path& file, std::uint64_t size, Entry& e, Sha256* digest) {
        Deflater deflater(deflateBuffers_, archive_);
        std::uint64_t left = size;
        do {
            const std::size_t n =
                left ? readSome(fd, file, chunk_.data(), std::min<std::uint64_t>(left, chunk_.size())) : 0;
            left = n ? left - n : 0;
            account(e, chunk_.data(), n, digest);
            deflater.feed(chunk_.data(), n, left == 0, OutputSink{out_});
        } while (left > 0);
    }

    Output& out_;
    const fs::path& archive_;
    std::vector<char> chunk_;
    DeflateBuffers deflateBuffers_;
    std::vector<Entry> entries_;
};

struct Listed {
    fs::path path;
    std::string name;
    struct stat info {};
};

// The folder's entries in byte order of their names; links and special files are not part of
// a session's files.
std::vector<Listed> listFolder(const fs::path& folder) {
    std::error_code ec;
    std::vector<Listed> out;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        Listed item{it->path(), it->path().filename().string(), {}};
        if (::lstat(item.path.c_str(), &item.info) != 0) continue; // gone since the listing
        if (S_ISDIR(item.info.st_mode) || S_ISREG(item.info.st_mode)) out.push_back(std::move(item));
    }
    if (ec) throw FileError::of("Could not list", folder, ec.value());
    std::sort(out.begin(), out.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
    return out;
}

// One entry of the archive, in the order written.
struct Planned {
    fs::path path;
    std::string name;
    struct stat info {};
    bool directory = false;
    std::string digestKey; // set: the file's SHA-256 is wanted under this name
};

// Depth first, names in byte order, so the same folder always gives the same archive.
void planTree(std::vector<Planned>& plan, const fs::path& folder, const std::string& prefix) {
    for (auto& item : listFolder(folder)) {
        std::string name = prefix + item.name;
        if (S_ISDIR(item.info.st_mode)) {
            plan.push_back({item.path, name + "/", item.info, true, {}});
            planTree(plan, item.path, name + "/");
        } else {
            plan.push_back({std::move(item.path), std::move(name), item.info, false, {}});
        }
    }
}

bool isStreamed(const Planned& item) { return listedSize(item.info) > preparedUpTo; }

// Budget a file holds from its read until the writer has written it.
std::uint64_t costOf(const Planned& item) {
    if (isStreamed(item)) return 0;
    const std::uint64_t size = listedSize(item.info);
    return storedAsIs(item.path, size) ? size : 2 * size; // the bytes read and their compressed form
}

// Reads, checksums and compresses the files of a plan on a few threads, ahead of the one
// writer and in its order, holding at most `preparedBudget` bytes that the writer has not
// written yet. A failure is handed to the writer with the entry it belongs to, so the writer
// stops where the serial write would have. Its threads are joined when it goes away.
class Preparer {
public:
    Preparer(const std::vector<Planned>& plan, const fs::path& archive, unsigned threads)
        : plan_(plan), archive_(archive), slots_(plan.size()), ready_(plan.size(), 0) {
        for (std::size_t i = 0; i < plan.size(); ++i)
            if (!plan[i].directory) jobs_.push_back(i);
        threads = static_cast<unsigned>(std::min<std::size_t>(threads, jobs_.size()));
        threads_.reserve(threads);
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this](std::stop_token stop) { run(stop); });
    }

    // The prepared file of plan entry `index`, once ready.
    Prepared take(std::size_t index) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ready_[index] || broken_; });
        if (!ready_[index]) std::rethrow_exception(broken_);
        return std::move(slots_[index]);
    }

    // The writer is done with a prepared file.
    void release(const Prepared& file) {
        {
            std::lock_guard lock(mutex_);
            inFlight_ -= file.reserved;
        }
        changed_.notify_all();
    }

private:
    void run(std::stop_token stop) {
        try {
            DeflateBuffers buffers;
            std::vector<char> input;
            for (;;) {
                std::size_t index = 0;
                Prepared file;
                {
                    std::unique_lock lock(mutex_);
                    // Claimed in order, so the entry the writer waits for always fits.
                    changed_.wait(lock, stop, [&] {
                        return next_ == jobs_.size() || inFlight_ == 0 ||
                               inFlight_ + costOf(plan_[jobs_[next_]]) <= preparedBudget;
                    });
                    if (stop.stop_requested() || next_ == jobs_.size()) return;
                    index = jobs_[next_++];
                    file.reserved = costOf(plan_[index]);
                    inFlight_ += file.reserved;
                }
                try {
                    prepare(plan_[index], file, buffers, input);
                } catch (...) {
                    file.error = std::current_exception();
                }
                {
                    std::lock_guard lock(mutex_);
                    slots_[index] = std::move(file);
                    ready_[index] = 1;
                }
                changed_.notify_all();
            }
        } catch (...) {
            // Only the waiting itself can get here; the writer must not wait on this thread then.
            {
                std::lock_guard lock(mutex_);
                if (!broken_) broken_ = std::current_exception();
            }
            changed_.notify_all();
        }
    }

    void prepare(const Planned& item, Prepared& file, DeflateBuffers& buffers, std::vector<char>& input) {
        if (isStreamed(item)) {
            file.streamed = true;
            return;
        }
        Fd in(::open(item.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (in.fd < 0) throw systemError("Could not read", item.path, errno);
        const std::uint64_t size = listedSize(item.info);
        file.deflated = !storedAsIs(item.path, size);
        char* bytes = nullptr;
        if (file.deflated) {
            if (input.size() < size) input.resize(size);
            bytes = input.data();
        } else {
            file.raw.reset(new char[size]);
            bytes = file.raw.get();
        }
        const std::size_t n = readSome(in.fd, item.path, bytes, size);
        file.crc = crcOf(0, bytes, n);
        file.uncompressed = n;
        if (!item.digestKey.empty()) {
            Sha256 digest;
            digest.update(bytes, n);
            file.sha256 = digest.finish();
        }
        if (file.deflated) {
            Deflater deflater(buffers, archive_);
            deflater.feed(bytes, n, true, [&](const char* data, std::size_t k) { file.compressed.append(data, k); });
        } else {
            file.rawSize = n;
        }
    }

    const std::vector<Planned>& plan_;
    const fs::path& archive_;
    std::vector<std::size_t> jobs_; // plan indices of the files, in order
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<Prepared> slots_;
    std::vector<char> ready_;
    std::size_t next_ = 0;
    std::uint64_t inFlight_ = 0;
    std::exception_ptr broken_;
    std::vector<std::jthread> threads_; // last: stopped and joined before the rest goes away
};

// Writes the plan's entries in order; the SHA-256 of each file with a digest key goes into
// `digests`. The hashing threads are joined before this returns or throws.
void writePlan(Packer& packer, const fs::path& archive, const std::vector<Planned>& plan,
               std::map<std::string, std::string>& digests) {
    Preparer preparer(plan, archive, ZipArchiveWriter::hashingThreads());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const Planned& item = plan[i];
        if (item.directory) {
            packer.addDirectory(item.name, item.info);
            continue;
        }
        Prepared file = preparer.take(i);
        if (file.error) std::rethrow_exception(file.error);
        if (file.streamed) {
            Sha256 digest;
            packer.addFile(item.path, item.name, item.info, item.digestKey.empty() ? nullptr : &digest);
            if (!item.digestKey.empty()) digests[item.digestKey] = Sha256::toHex(digest.finish());
        } else {
            packer.addPrepared(item.name, item.info, file);
            if (file.sha256) digests[item.digestKey] = Sha256::toHex(*file.sha256);
        }
        preparer.release(file);
    }
}

fs::path temporaryNameFor(const fs::path& destination) {
    return destination.parent_path() /
           ("." + destination.filename().string() + "." + SecureRandom::hex(6) + ".part");
}

void pack(Output& out, const fs::path& archive, const fs::path& source, const struct stat& info,
          std::string_view topLevelName, const ZipArchiveWriter::LateEntry* late) {
    Packer packer(out, archive);
    const std::string top = std::string(topLevelName) + "/";
    std::vector<Planned> plan{{source, top, info, true, {}}};
    std::size_t lateIndex = 1; // after the top-level folder and every entry named before the late one
    if (!late) {
        planTree(plan, source, top);
    } else {
        for (auto& item : listFolder(source)) {
            if (item.name == late->name) continue;
            const std::string name = top + item.name;
            if (S_ISDIR(item.info.st_mode)) {
                plan.push_back({item.path, name + "/", item.info, true, {}});
                planTree(plan, item.path, name + "/");
            } else {
                plan.push_back({item.path, name, item.info, false, item.name});
            }
            if (item.name < late->name) lateIndex = plan.size();
        }
    }
    std::map<std::string, std::string> digests;
    writePlan(packer, archive, plan, digests);
    if (late) {
        if (const auto content = late->content ? late->content(digests) : std::nullopt) {
            packer.addBytes(top + late->name, *content, info);
            // Its bytes come last; its listing goes where its name sorts.
            auto& entries = packer.entries();
            std::rotate(entries.begin() + static_cast<std::ptrdiff_t>(lateIndex), entries.end() - 1, entries.end());
        }
    }
    packer.writeCentralDirectory();
    out.flush();
}

} // namespace

unsigned ZipArchiveWriter::hashingThreads() { return std::clamp(usableCores(), 2u, 4u); }

bool ZipArchiveWriter::isStoredUncompressed(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 11> stored{".png", ".jpg", ".jpeg", ".webp", ".gif", ".heic",
                                                             ".gz", ".zip", ".apk", ".ipa", ".mp4"};
    return std::find(stored.begin(), stored.end(), ext) != stored.end();
}

void ZipArchiveWriter::writeFolder(const fs::path& source, const fs::path& destination, std::string_view topLevelName,
                                   const LateEntry* lateEntry) {
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0) throw FileError::of("Could not read", source, errno);
    if (!S_ISDIR(info.st_mode)) throw FileError::of("Could not read", source, ENOTDIR);

    const fs::path temporary = temporaryNameFor(destination);
    Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.fd < 0) throw systemError("Could not create", temporary, errno);
    try {
        Output out(fd.fd, temporary);
        pack(out, temporary, source, info, topLevelName, lateEntry);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    if (::close(fd.fd) != 0) {
        const int error = errno;
        fd.fd = -1;
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw systemError("Could not write", temporary, error);
    }
    fd.fd = -1;
    std::error_code ec;
    fs::rename(temporary, destination, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw FileError::of("Could not move the archive to", destination, ec.value());
    }
}

} // namespace kelvora
