#include "platform/archive/ZipArchiveWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

#include <zip.h>

#include "support/FileError.h"
#include "support/SecureRandom.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// Fast deflate: exported sessions are mostly screenshots (stored) and logs, where level 1
// keeps most of the gain at a fraction of the time.
constexpr zip_uint32_t deflateLevel = 1;

ArchiveWriteError errorOf(zip_t* archive) {
    zip_error_t* error = zip_get_error(archive);
    return ArchiveWriteError(zip_error_code_zip(error), zip_error_strerror(error));
}

struct Discard {
    void operator()(zip_t* archive) const {
        if (archive) zip_discard(archive);
    }
};

class Packer {
public:
    explicit Packer(zip_t* archive) : archive_(archive) {}

    void addDirectory(const std::string& name, mode_t mode) {
        const auto index = zip_dir_add(archive_, name.c_str(), ZIP_FL_ENC_GUESS);
        if (index < 0) throw errorOf(archive_);
        setMode(static_cast<zip_uint64_t>(index), S_IFDIR | (mode & 07777));
    }

    void addFile(const fs::path& file, const std::string& name, mode_t mode) {
        zip_source_t* source = zip_source_file(archive_, file.c_str(), 0, -1);
        if (!source) throw errorOf(archive_);
        const auto index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            throw errorOf(archive_);
        }
        const auto at = static_cast<zip_uint64_t>(index);
        const bool store = ZipArchiveWriter::isStoredUncompressed(file);
        if (zip_set_file_compression(archive_, at, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : deflateLevel) != 0)
            throw errorOf(archive_);
        setMode(at, S_IFREG | (mode & 07777));
    }

    // Depth first, names in byte order, so the same folder always gives the same archive.
    void addTree(const fs::path& folder, const std::string& prefix) {
        std::error_code ec;
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
        if (ec) throw FileError::of("Could not list", folder, ec.value());
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.path().filename().native() < b.path().filename().native(); });
        for (const auto& entry : entries) {
            struct stat info {};
            if (::lstat(entry.path().c_str(), &info) != 0) continue; // gone since the listing
            const std::string name = prefix + entry.path().filename().string();
            if (S_ISDIR(info.st_mode)) {
                addDirectory(name + "/", info.st_mode);
                addTree(entry.path(), name + "/");
            } else if (S_ISREG(info.st_mode)) {
                addFile(entry.path(), name, info.st_mode);
            }
            // Links and special files are not part of a session's files.
        }
    }

private:
    void setMode(zip_uint64_t index, mode_t mode) {
        if (zip_file_set_external_attributes(archive_, index, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(mode) << 16) != 0)
            throw errorOf(archive_);
    }

    zip_t* archive_;
};

fs::path temporaryNameFor(const fs::path& destination) {
    return destination.parent_path() /
           ("." + destination.filename().string() + "." + SecureRandom::hex(6) + ".part");
}

} // namespace

bool ZipArchiveWriter::isStoredUncompressed(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 11> stored{".png", ".jpg", ".jpeg", ".webp", ".gif", ".heic",
                                                             ".gz", ".zip", ".apk", ".ipa", ".mp4"};
    return std::find(stored.begin(), stored.end(), ext) != stored.end();
}

void ZipArchiveWriter::writeFolder(const fs::path& source, const fs::path& destination, std::string_view topLevelName) {
    const fs::path temporary = temporaryNameFor(destination);
    int openError = 0;
    std::unique_ptr<zip_t, Discard> archive(zip_open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        ArchiveWriteError failure(openError, zip_error_strerror(&error));
        zip_error_fini(&error);
        throw failure;
    }

    struct stat info {};
    if (::stat(source.c_str(), &info) != 0) throw FileError::of("Could not read", source, errno);
    if (!S_ISDIR(info.st_mode)) throw FileError::of("Could not read", source, ENOTDIR);
    Packer packer(archive.get());
    const std::string top = std::string(topLevelName) + "/";
    packer.addDirectory(top, info.st_mode);
    packer.addTree(source, top);

    // The files are read and compressed here.
    if (zip_close(archive.get()) != 0) {
        ArchiveWriteError failure = errorOf(archive.get());
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw failure;
    }
    archive.release();
    std::error_code ec;
    fs::rename(temporary, destination, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw FileError::of("Could not move the archive to", destination, ec.value());
    }
}

} // namespace kelvora
