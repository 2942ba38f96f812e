/*
 * Writes ZIP archives with libzip from entries held in memory. The simple form turns its pairs
 * into entries without a mode and passes them to the full one. libzip does the writing in
 * zip_close, so the entries must live until then, and any failure discards the archive and throws.
 */
#include "testing/ZipWriter.h"

#include <stdexcept>
#include <zip.h>

namespace kelvora::testing {

void writeZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool store) {
    std::vector<ZipEntry> plain;
    for (const auto& [name, data] : entries) plain.push_back({name, data, std::nullopt});
    writeZipEntries(path, plain, store);
}

void writeZipEntries(const std::filesystem::path& path, const std::vector<ZipEntry>& entries, bool store) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot create " + path.string());
    for (const auto& [name, data, unixMode] : entries) {
        zip_int64_t index = -1;
        if (name.ends_with('/')) {
            index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The entries' bytes stay alive until zip_close reads them.
            zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
            // On success the archive owns the source; on failure it is still ours and must be
            // freed.
            index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0 && source) zip_source_free(source);
            if (index >= 0 && store) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        if (index < 0) {
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name);
        }
        // ZIP keeps the Unix mode in the upper 16 bits of the external attributes: 0120777 is
        // 0xA1FF and becomes 0xA1FF0000.
        if (unixMode)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             *unixMode << 16);
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be released.
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace kelvora::testing
