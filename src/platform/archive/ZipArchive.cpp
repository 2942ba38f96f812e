/*
 * Reads ZIP archives through libzip and reports its failures as ArchiveError. Opening from a path
 * or from bytes ends in the same private constructor, which limits the entry count and indexes the
 * names. A name then resolves to an entry number, which is either inflated whole or handed to an
 * EntrySource that inflates piece by piece. Such a source borrows the libzip handle, so it
 * survives a move of the archive but not its destruction.
 */
#include "platform/archive/ZipArchive.h"

#include <algorithm>

#include <zip.h>

namespace kelvora {

namespace {

// The text belongs to the error object, so it is copied before zip_error_fini releases it.
std::string reasonOf(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Closes on early exits and drops the close result; a caller that needs the result must release
// the handle and close it itself.
struct FileCloser {
    void operator()(zip_file_t* file) const {
        if (file) zip_fclose(file);
    }
};
using ZipFile = std::unique_ptr<zip_file_t, FileCloser>;

[[noreturn]] void damaged(std::string reason) { throw ArchiveError(ArchiveError::Kind::damagedEntry, std::move(reason)); }

} // namespace

// Inflates forward only; a read before the current position reopens the entry.
class ZipArchive::EntrySource final : public RandomAccessSource {
public:
    EntrySource(zip* archive, std::uint64_t index, std::uint64_t size) : archive_(archive), index_(index), size_(size) {}

    std::uint64_t size() const override { return size_; }

    std::string readAt(std::uint64_t offset, std::size_t length) override {
        // Subtracting avoids the overflow that offset + length could cause. With size 100, offset
        // 90 and length 20, 20 exceeds the 10 bytes left and throws; offset 100 with length 0
        // passes.
        if (offset > size_ || length > size_ - offset) damaged("The archive entry is truncated.");
        // At position 500, a read at 700 skips 200 bytes onward, while a read at 200 starts the
        // entry again and skips 200.
        if (!file_ || offset < position_) reopen();
        skip(offset - position_);
        std::string out(length, '\0');
        read(out.data(), length);
        return out;
    }

private:
    void reopen() {
        file_.reset(zip_fopen_index(archive_, index_, 0));
        if (!file_) damaged("Cannot read the archive entry: " + std::string(zip_strerror(archive_)));
        position_ = 0;
    }

    void read(char* into, std::size_t length) {
        // The total covers skipped bytes and is not reset by reopening, so backward jumps use up
        // the allowance too. Reading a 600 MiB entry through twice fails during the second pass,
        // as 1200 MiB is over the 1024 MiB cap.
        if (inflated_ + length > maxSourceBytes)
            throw ArchiveError(ArchiveError::Kind::entryTooLarge, "The archive entry is too large to read.");
        std::size_t done = 0;
        while (done < length) {
            const auto n = zip_fread(file_.get(), into + done, length - done);
            // Zero counts as damage here, because the requested range lies within the stated size.
            // The handle is dropped since its real place no longer matches position_; the next
            // readAt reopens the entry.
            if (n <= 0) {
                file_.reset();
                damaged("The archive entry is truncated or damaged.");
            }
            done += static_cast<std::size_t>(n);
        }
        position_ += length;
        inflated_ += length;
    }

    // Inflates and discards in pieces of at most 64 KiB to keep memory small: 150,000 bytes go as
    // 65,536, 65,536 and 18,928.
    void skip(std::uint64_t count) {
        std::string buffer(std::min<std::uint64_t>(count, 64 * 1024), '\0');
        while (count > 0) {
            const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
            read(buffer.data(), chunk);
            count -= chunk;
        }
    }

    zip* archive_;
    std::uint64_t index_;
    std::uint64_t size_;
    ZipFile file_;
    std::uint64_t position_ = 0;
    std::uint64_t inflated_ = 0;
};

void ZipArchive::Closer::operator()(zip* archive) const {
    // Discarding closes the archive without writing anything back.
    if (archive) zip_discard(archive);
}

// The members take ownership before the body runs, so a throw here still releases the handle and
// the bytes.
ZipArchive::ZipArchive(zip* archive, std::unique_ptr<std::string> bytes, std::uint64_t maxEntries)
    : bytes_(std::move(bytes)), archive_(archive) {
    const auto count = zip_get_num_entries(archive, 0);
    if (count > 0 && static_cast<std::uint64_t>(count) > maxEntries)
        throw ArchiveError(ArchiveError::Kind::unreadable, "The archive lists " + std::to_string(count) +
                                                               " entries, more than the limit of " +
                                                               std::to_string(maxEntries) + ".");
    names_.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        // An entry without a readable name keeps an empty slot, so positions in names_ stay equal
        // to libzip's indices.
        names_.emplace_back(name ? name : "");
        const auto& stored = names_.back();
        // Folders stay out of the lookup. If a name repeats, try_emplace keeps the lower index.
        if (!stored.empty() && !stored.ends_with('/')) files_.try_emplace(stored, static_cast<std::size_t>(i));
    }
}

ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

ZipArchive ZipArchive::open(const std::filesystem::path& path, std::uint64_t maxEntries) {
    int code = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) throw ArchiveError(ArchiveError::Kind::unreadable, reasonOf(code));
    return ZipArchive(archive, nullptr, maxEntries);
}

ZipArchive ZipArchive::fromBytes(std::string bytes, std::uint64_t maxEntries) {
    // The string lives on the heap so that its data address stays put when the ZipArchive is
    // moved; libzip keeps pointing at this buffer and, with the 0 passed below, does not free it.
    auto owned = std::make_unique<std::string>(std::move(bytes));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(owned->data(), owned->size(), 0, &error);
    zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        // libzip takes over the source only when opening succeeds, so on failure it is freed here.
        if (source) zip_source_free(source);
        std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ArchiveError(ArchiveError::Kind::unreadable, std::move(reason));
    }
    zip_error_fini(&error);
    return ZipArchive(archive, std::move(owned), maxEntries);
}

std::optional<std::size_t> ZipArchive::findFile(std::string_view name) const {
    const auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::uint64_t ZipArchive::entrySize(std::size_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_.get(), index, 0, &st) != 0) damaged(zip_strerror(archive_.get()));
    // libzip flags which fields it filled in; size must not be used without its flag.
    if (!(st.valid & ZIP_STAT_SIZE)) damaged("The archive entry has no size.");
    return st.size;
}

std::string ZipArchive::read(std::size_t index, std::uint64_t maxBytes) const {
    const auto tooLarge = [](std::string why) { throw ArchiveError(ArchiveError::Kind::entryTooLarge, std::move(why)); };
    // Refuses by stated size first, before anything is inflated.
    if (const auto size = entrySize(index); size > maxBytes)
        tooLarge("entry of " + std::to_string(size) + " bytes exceeds the limit");
    ZipFile file(zip_fopen_index(archive_.get(), index, 0));
    if (!file) damaged(zip_strerror(archive_.get()));
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const auto n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0) damaged(zip_error_strerror(zip_file_get_error(file.get())));
        // Reading on until zero, not just up to the stated size, lets libzip reach the end and
        // compare the checksum.
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // The stored size may lie; the cap holds for what is inflated.
        if (bytes.size() > maxBytes) tooLarge("entry exceeds the limit of " + std::to_string(maxBytes) + " bytes");
    }
    // Released first so that FileCloser does not close it a second time, and closed by hand so
    // that an error at closing is reported.
    if (const int rc = zip_fclose(file.release()); rc != 0) damaged(reasonOf(rc));
    return bytes;
}

std::string ZipArchive::readFile(std::string_view name, std::uint64_t maxBytes) const {
    const auto index = findFile(name);
    if (!index) throw ArchiveError(ArchiveError::Kind::missingEntry, "No entry named " + std::string(name));
    return read(*index, maxBytes);
}

std::unique_ptr<RandomAccessSource> ZipArchive::openSource(std::string_view name) const {
    const auto index = findFile(name);
    if (!index) throw ArchiveError(ArchiveError::Kind::missingEntry, "No entry named " + std::string(name));
    // The size is looked up now, but the entry is not opened until the first readAt.
    return std::make_unique<EntrySource>(archive_.get(), *index, entrySize(*index));
}

} // namespace kelvora
