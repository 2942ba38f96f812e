/*
 * Streams bytes into single gzip members and back, pairing zlib's raw DEFLATE with a header and
 * trailer written here. When a file is compressed, each chunk goes through the CRC and the
 * Deflater on the calling thread; the hashing variant then lends the same buffer to a worker
 * thread for SHA-256. Decompression checks the header and reads the trailer first, inflates only
 * the bytes between them into a PendingFile, and renames that over the destination once the CRC
 * agrees. Descriptors, zlib states, the worker and the temporary file belong to objects whose
 * destructors release them, so an exception at any step needs no extra clean-up.
 */
#include "artifacts/transfer/ArtifactGzipper.h"

#include <array>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "artifacts/transfer/Crc32.h"
#include "support/Sha256.h"

namespace kelvora {

namespace fs = std::filesystem;

// The text carries the position of the case in the enum: malformedGzip is third, so its message
// ends in "error 2.)". Reordering the cases changes the messages.
ArtifactGzipper::GzipError::GzipError(Case c)
    : KelvoraError("The operation couldn’t be completed. (Kelvora.ArtifactGzipper.GzipError error " +
                   std::to_string(static_cast<int>(c)) + ".)"),
      case_(c) {}

namespace {
using GzipError = ArtifactGzipper::GzipError;
constexpr std::size_t kChunk = ArtifactGzipper::chunkSize;
// The time field stays zero, so equal input gives equal output under the same zlib.
constexpr std::array<unsigned char, 10> kHeader{0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0xFF};
// Four bytes of CRC-32, then four bytes of length.
constexpr std::size_t kTrailerSize = 8;

// Call it right after the failing system call: errno is read here, and another call in between
// could overwrite it.
[[noreturn]] void throwErrno(const char* what, const fs::path& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// A file descriptor closed on every path; errors of closing are ignored.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        // Forgetting the number makes a second close a no-op; otherwise the destructor could close
        // a descriptor that has since been reused.
        fd_ = -1;
    }

private:
    int fd_;
};

int openForReading(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throwErrno("Cannot open file", path);
    return fd;
}

// Reads up to `size` bytes, retrying interrupted and short reads; 0 only at the end.
std::size_t readSome(int fd, char* data, std::size_t size, const fs::path& path) {
    std::size_t done = 0;
    while (done < size) {
        const auto n = ::read(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno("Cannot read file", path);
        }
        // End of file. A result below `size` therefore means that the file ended: with 5 bytes
        // left, a request for 10 returns 5 and the next one 0.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// Loops because write may accept fewer bytes than asked. A size of 0 returns without a system
// call, which gunzipFile uses when a round of inflating produced nothing.
void writeAll(int fd, const void* data, std::size_t size, const fs::path& path) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const auto n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno("Cannot write file", path);
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void appendLittleEndian(std::array<unsigned char, 8>& out, std::size_t at, std::uint32_t v) {
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

std::array<unsigned char, 8> trailer(std::uint32_t crc, std::uint32_t length) {
    std::array<unsigned char, 8> out{};
    appendLittleEndian(out, 0, crc);
    appendLittleEndian(out, 4, length);
    return out;
}

std::uint32_t readLittleEndian(const unsigned char* p) {
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Raw DEFLATE (no zlib wrapper), handing each produced block to `sink`.
class Deflater {
public:
    using Sink = std::function<void(const char*, std::size_t)>;

    explicit Deflater(Sink sink) : sink_(std::move(sink)), out_(kChunk) {
        // Negative window bits select raw DEFLATE with a 2^15-byte window, so zlib adds no header
        // or checksum of its own.
        if (deflateInit2(&stream_, ArtifactGzipper::compressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw GzipError(GzipError::Case::filterFailed);
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void feed(const char* data, std::size_t size) { run(data, size, Z_NO_FLUSH); }
    // Call once, after the last feed: zlib may hold back input it has accepted, and only this call
    // drains it and closes the stream.
    void finish() { run(nullptr, 0, Z_FINISH); }

private:
    // On return zlib has consumed all of `data`, so the caller may reuse the buffer at once. The
    // size must fit in uInt; callers pass at most one chunk.
    void run(const char* data, std::size_t size, int flush) {
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream_.avail_in = static_cast<uInt>(size);
        for (;;) {
            stream_.next_out = reinterpret_cast<Bytef*>(out_.data());
            stream_.avail_out = static_cast<uInt>(out_.size());
            const int rc = deflate(&stream_, flush);
            if (rc == Z_STREAM_ERROR) throw GzipError(GzipError::Case::filterFailed);
            const auto produced = out_.size() - stream_.avail_out;
            if (produced > 0) sink_(out_.data(), produced);
            // A completely filled output block may mean that more is waiting, so a feed ends only
            // when room is left over. If all 65536 bytes were used, one more round runs; should it
            // produce nothing, avail_out stays at 65536 and the loop ends.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : (stream_.avail_in == 0 && stream_.avail_out > 0)) return;
        }
    }

    // Zeroed because zlib reads the allocator fields during initialisation, and null there selects
    // its default ones.
    z_stream stream_{};
    Sink sink_;
    std::vector<char> out_;
};

// Hashes chunks on its own thread, so that hashing overlaps compression instead of adding
// to it. Chunks go through a small pool of buffers: the reader takes a free one, fills it,
// and hands it over once the compressor has consumed it.
class BackgroundHasher {
public:
    BackgroundHasher() : buffers_(kBuffers, std::vector<char>(kChunk)) {
        for (std::size_t i = 0; i < kBuffers; ++i) free_.push_back(i);
        thread_ = std::jthread([this] { run(); });
    }
    ~BackgroundHasher() {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex, so the worker cannot miss it between testing its condition and
            // going to sleep. Joining is left to the destructor of thread_.
            stopping_ = true;
        }
        changed_.notify_all();
    }
    BackgroundHasher(const BackgroundHasher&) = delete;
    BackgroundHasher& operator=(const BackgroundHasher&) = delete;

    // A free buffer, waiting while every buffer is still being hashed.
    std::size_t acquire() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !free_.empty(); });
        const auto index = free_.front();
        free_.pop_front();
        return index;
    }
    // Needs no lock: between acquire and submit the index belongs to the caller alone, and the
    // outer vector never changes size.
    char* data(std::size_t index) { return buffers_[index].data(); }
    void submit(std::size_t index, std::size_t size) {
        {
            std::lock_guard lock(mutex_);
            queued_.emplace_back(index, size);
        }
        changed_.notify_all();
    }
    // Waits for the queued chunks and returns the digest of everything submitted.
    std::string finish() {
        std::unique_lock lock(mutex_);
        // An empty queue is not enough, since the worker removes a chunk before hashing it: with
        // no chunk queued and three buffers free, the fourth is still being hashed. Every acquired
        // buffer must have been submitted, or this waits forever.
        changed_.wait(lock, [&] { return queued_.empty() && free_.size() == kBuffers; });
        return Sha256::toHex(hash_.finish());
    }

private:
    static constexpr std::size_t kBuffers = 4;

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
            // Stopping wins over queued chunks, so when compression fails the destructor does not
            // wait for the rest to be hashed.
            if (stopping_) return;
            const auto [index, size] = queued_.front();
            queued_.pop_front();
            // Hashing runs unlocked so that the reader can take and submit other buffers
            // meanwhile. Only this thread touches hash_ until finish() sees all buffers free.
            lock.unlock();
            hash_.update(buffers_[index].data(), size); // the buffer is ours until it is freed
            lock.lock();
            free_.push_back(index);
            changed_.notify_all();
        }
    }

    std::vector<std::vector<char>> buffers_;
    Sha256 hash_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::size_t> free_;
    std::deque<std::pair<std::size_t, std::size_t>> queued_;
    bool stopping_ = false;
    std::jthread thread_; // last: joined before the state it uses goes away
};

// Compresses the source into the destination, hashing it on the side when `hasher` is given.
std::uint64_t gzipFileImpl(const fs::path& source, const fs::path& destination, BackgroundHasher* hasher) {
    // The source is opened first, so a missing source does not truncate an existing destination.
    const Fd in(openForReading(source));
    const Fd out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0) throw GzipError(GzipError::Case::writeFailed);
    writeAll(out.get(), kHeader.data(), kHeader.size(), destination);
    Deflater deflater([&](const char* p, std::size_t n) { writeAll(out.get(), p, n, destination); });
    Crc32 crc;
    std::uint64_t length = 0;
    std::vector<char> local(hasher ? 0 : kChunk);
    for (;;) {
        // Blocks while all the pool's buffers wait for hashing, which bounds memory when hashing
        // is slower than compression.
        const std::size_t index = hasher ? hasher->acquire() : 0;
        char* buffer = hasher ? hasher->data(index) : local.data();
        const auto n = readSome(in.get(), buffer, kChunk, source);
        if (n > 0) {
            crc.update(buffer, n);
            deflater.feed(buffer, n);
            length += n;
        }
        // Handed over only after the CRC and the compressor are done, because a submitted buffer
        // may be recycled. The empty last read is submitted too: it adds nothing to the hash but
        // returns the buffer that finish() waits for.
        if (hasher) hasher->submit(index, n);
        if (n == 0) break;
    }
    deflater.finish();
    // The cast keeps the length modulo 2^32: a source of 4294967297 bytes is recorded as 1, while
    // the returned count stays exact.
    const auto tail = trailer(crc.value(), static_cast<std::uint32_t>(length));
    writeAll(out.get(), tail.data(), tail.size(), destination);
    return length;
}

// A temporary file beside the destination, removed unless committed.
class PendingFile {
public:
    // Sharing the destination's folder keeps both names on one file system, which rename needs in
    // order to replace the destination in one step.
    explicit PendingFile(const fs::path& destination) : destination_(destination) {
        // Not a hidden name: a folder clean-up that keeps dot files must not keep leftovers.
        std::string pattern = (destination.parent_path() / (destination.filename().string() + ".partial-XXXXXX")).string();
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) throw GzipError(GzipError::Case::writeFailed);
        // Copied only now, because mkostemp writes the chosen name over the X characters in
        // `pattern`. It creates the file with mode 0600, which the renamed destination keeps.
        path_ = pattern;
    }
    ~PendingFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int fd() const { return fd_; }
    const fs::path& path() const { return path_; }

    // Closes before renaming, so that a write error reported by close stops the replacement.
    // `committed_` is set last; if either step fails, the destructor still removes the temporary
    // file.
    void commit() {
        const int rc = ::close(fd_);
        fd_ = -1;
        if (rc != 0) throwErrno("Cannot write file", path_);
        if (::rename(path_.c_str(), destination_.c_str()) != 0) throwErrno("Cannot move file", destination_);
        committed_ = true;
    }

private:
    fs::path destination_;
    fs::path path_;
    int fd_ = -1;
    bool committed_ = false;
};

// Owns the zlib state for reading raw DEFLATE, with the same window setting as Deflater.
// gunzipFile sets the buffers and runs the loop itself through stream().
class Inflater {
public:
    Inflater() {
        if (inflateInit2(&stream_, -15) != Z_OK) throw GzipError(GzipError::Case::filterFailed);
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
};
} // namespace

void ArtifactGzipper::gzipFile(const fs::path& source, const fs::path& destination) {
    gzipFileImpl(source, destination, nullptr);
}

ArtifactGzipper::SourceDigest ArtifactGzipper::gzipFileHashing(const fs::path& source, const fs::path& destination) {
    // Lives outside the compression call, so if that throws, the destructor stops and joins the
    // worker.
    BackgroundHasher hasher;
    const auto length = gzipFileImpl(source, destination, &hasher);
    return {hasher.finish(), length};
}

std::string ArtifactGzipper::gzipData(std::string_view bytes) {
    std::string out(reinterpret_cast<const char*>(kHeader.data()), kHeader.size());
    Deflater deflater([&](const char* p, std::size_t n) { out.append(p, n); });
    // 150000 bytes are fed as 65536, 65536 and 18928. Empty input skips the loop and still yields
    // a complete member, whose trailer is eight zero bytes.
    for (std::size_t at = 0; at < bytes.size(); at += kChunk)
        deflater.feed(bytes.data() + at, std::min(kChunk, bytes.size() - at));
    deflater.finish();
    const auto tail = trailer(Crc32::of(bytes), static_cast<std::uint32_t>(bytes.size()));
    out.append(reinterpret_cast<const char*>(tail.data()), tail.size());
    return out;
}

void ArtifactGzipper::gunzipFile(const fs::path& source, const fs::path& destination,
                                 std::optional<std::uint64_t> maxBytes) {
    const auto malformed = [] { return GzipError(GzipError::Case::malformedGzip); };
    const Fd in(openForReading(source));
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) throwErrno("Cannot read file attributes", source);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Header and trailer take 18 bytes, so 17 or fewer cannot be a member. Only a regular file has
    // a dependable size and allows the positioned read of the trailer below.
    if (!S_ISREG(info.st_mode) || size <= kHeader.size() + kTrailerSize - 1) throw malformed();

    std::array<unsigned char, 10> header{};
    if (readSome(in.get(), reinterpret_cast<char*>(header.data()), header.size(), source) != header.size() ||
        header[0] != 0x1F || header[1] != 0x8B || header[2] != 0x08 || header[3] != 0)
        throw malformed();
    std::array<unsigned char, kTrailerSize> tail{};
    // pread leaves the file offset just behind the header, where the loop continues reading.
    if (::pread(in.get(), tail.data(), tail.size(), static_cast<off_t>(size - kTrailerSize)) !=
        static_cast<ssize_t>(tail.size()))
        throw malformed();
    const std::uint32_t expectedCrc = readLittleEndian(tail.data());

    // Created after the header check, so input rejected above never touches the destination's
    // folder.
    PendingFile pending(destination);
    Inflater inflater;
    auto& stream = inflater.stream();
    // For a file of 1000 bytes this is 982.
    std::uint64_t remaining = size - kHeader.size() - kTrailerSize;
    std::vector<char> input(kChunk);
    std::vector<char> output(kChunk);
    Crc32 crc;
    std::uint64_t produced = 0;
    bool ended = false;
    while (!ended) {
        if (stream.avail_in == 0) {
            // Exactly the bytes between the header and the trailer reach the decompressor.
            if (remaining == 0) throw malformed(); // the DEFLATE stream stops short
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, input.size()));
            const auto n = readSome(in.get(), input.data(), want, source);
            if (n == 0) throw malformed();
            remaining -= n;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(n);
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        const int rc = inflate(&stream, Z_NO_FLUSH);
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) throw malformed();
        if (rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) throw GzipError(GzipError::Case::filterFailed);
        const auto n = output.size() - stream.avail_out;
        produced += n;
        // Tested before writing, so no more than the limit reaches the disk; exactly `maxBytes`
        // passes. With a limit of 100000 and full blocks, the first 65536 bytes are written and
        // the second block throws.
        if (maxBytes && produced > *maxBytes) throw GzipError(GzipError::Case::sizeLimitExceeded);
        crc.update(output.data(), n);
        writeAll(pending.fd(), output.data(), n, pending.path());
        ended = rc == Z_STREAM_END;
    }
    // Bytes after the end of the DEFLATE stream belong to no member we write.
    if (stream.avail_in != 0 || remaining != 0) throw malformed();
    // The checksum covers the whole output, so it can be judged only here; throwing leaves the
    // PendingFile uncommitted and its destructor deletes it.
    if (crc.value() != expectedCrc) throw malformed();
    pending.commit();
}

std::string fileSHA256(const fs::path& file) { return Sha256::hexOfFile(file); }

} // namespace kelvora
