#include "devices/android/packages/ZipArchiveReader.h"

#include <zip.h>

namespace kelvora {

namespace {

std::string describe(zip_error_t* error) { return zip_error_strerror(error); }

} // namespace

void ZipArchiveReader::Closer::operator()(zip* archive) const {
    if (archive) zip_discard(archive);
}

ZipArchiveReader::ZipArchiveReader(zip* archive) : archive_(archive) {
    const auto count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        names_.emplace_back(name ? name : "");
    }
}

ZipArchiveReader::~ZipArchiveReader() = default;

std::optional<ZipArchiveReader> ZipArchiveReader::open(const std::filesystem::path& path, std::string* error) {
    int code = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        if (error) {
            zip_error_t e;
            zip_error_init_with_code(&e, code);
            *error = describe(&e);
            zip_error_fini(&e);
        }
        return std::nullopt;
    }
    return ZipArchiveReader(archive);
}

std::optional<std::string> ZipArchiveReader::read(std::size_t index, std::string* error) const {
    const auto fail = [error](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_.get(), index, 0, &st) != 0) return fail(describe(zip_get_error(archive_.get())));
    if ((st.valid & ZIP_STAT_SIZE) && st.size > maxEntrySize)
        return fail("entry of " + std::to_string(st.size) + " bytes exceeds the limit");
    zip_file_t* file = zip_fopen_index(archive_.get(), index, 0);
    if (!file) return fail(describe(zip_get_error(archive_.get())));
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const auto n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            auto why = describe(zip_file_get_error(file));
            zip_fclose(file);
            return fail(std::move(why));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maxEntrySize) {
            zip_fclose(file);
            return fail("entry exceeds the limit of " + std::to_string(maxEntrySize) + " bytes");
        }
    }
    if (const int rc = zip_fclose(file); rc != 0) {
        zip_error_t e;
        zip_error_init_with_code(&e, rc);
        auto why = describe(&e);
        zip_error_fini(&e);
        return fail(std::move(why));
    }
    return bytes;
}

} // namespace kelvora
