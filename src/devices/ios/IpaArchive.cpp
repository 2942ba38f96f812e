#include "devices/ios/IpaArchive.h"

#include <algorithm>
#include <zip.h>

namespace kelvora {

namespace {

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

struct ZipFileCloser {
    void operator()(zip_file_t* f) const {
        if (f) zip_fclose(f);
    }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

} // namespace

// Decompresses forward only; a read before the current position reopens the entry.
class IpaArchive::EntrySource final : public MachOReader::Source {
public:
    EntrySource(::zip* archive, std::uint64_t index, std::uint64_t size)
        : archive_(archive), index_(index), size_(size) {}

    std::uint64_t size() const override { return size_; }

    std::string readAt(std::uint64_t offset, std::size_t length) override {
        if (offset > size_ || length > size_ - offset) throw MachOFormatError("The archive entry is truncated.");
        if (!file_ || offset < position_) reopen();
        skip(offset - position_);
        std::string out(length, '\0');
        read(out.data(), length);
        return out;
    }

private:
    void reopen() {
        file_.reset(zip_fopen_index(archive_, index_, 0));
        if (!file_) throw MachOFormatError("Cannot read the archive entry: " + std::string(zip_strerror(archive_)));
        position_ = 0;
    }

    void read(char* into, std::size_t length) {
        if (decompressed_ + length > maxSourceBytes) throw MachOFormatError("The archive entry is too large to read.");
        std::size_t done = 0;
        while (done < length) {
            const auto n = zip_fread(file_.get(), into + done, length - done);
            if (n <= 0) {
                file_.reset();
                throw MachOFormatError("The archive entry is truncated or damaged.");
            }
            done += static_cast<std::size_t>(n);
        }
        position_ += length;
        decompressed_ += length;
    }

    void skip(std::uint64_t count) {
        std::string buffer(std::min<std::uint64_t>(count, 64 * 1024), '\0');
        while (count > 0) {
            const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
            read(buffer.data(), chunk);
            count -= chunk;
        }
    }

    ::zip* archive_;
    std::uint64_t index_;
    std::uint64_t size_;
    ZipFile file_;
    std::uint64_t position_ = 0;
    std::uint64_t decompressed_ = 0;
};

IpaArchive::IpaArchive(const std::filesystem::path& path) {
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive_) throw IpaArchiveError(zipErrorText(code));
    const auto count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        names_.emplace_back(name);
        if (!names_.back().ends_with('/')) fileIndex_.try_emplace(names_.back(), static_cast<std::uint64_t>(i));
    }
}

IpaArchive::~IpaArchive() {
    if (archive_) zip_discard(archive_);
}

bool IpaArchive::containsFile(const std::string& name) const { return fileIndex_.contains(name); }

std::optional<std::string> IpaArchive::readFile(const std::string& name, std::size_t maxBytes) const {
    const auto it = fileIndex_.find(name);
    if (it == fileIndex_.end()) return std::nullopt;
    zip_stat_t st;
    if (zip_stat_index(archive_, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > maxBytes)
        return std::nullopt;
    try {
        EntrySource source(archive_, it->second, st.size);
        return source.readAt(0, static_cast<std::size_t>(st.size));
    } catch (const MachOFormatError&) {
        return std::nullopt;
    }
}

std::unique_ptr<MachOReader::Source> IpaArchive::openSource(const std::string& name) const {
    const auto it = fileIndex_.find(name);
    if (it == fileIndex_.end()) throw IpaArchiveError("No entry named " + name);
    zip_stat_t st;
    if (zip_stat_index(archive_, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw IpaArchiveError("Cannot read the entry " + name);
    return std::make_unique<EntrySource>(archive_, it->second, st.size);
}

} // namespace kelvora
