#include "preparation/ios/IpaPayloadExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zip.h>

namespace kelvora {

namespace {

using Kind = IpaExtractionError::Kind;

constexpr std::string_view kPayload = "Payload/";
constexpr std::size_t kChunk = 64 * 1024;

[[noreturn]] void fail(Kind kind, std::string reason) { throw IpaExtractionError(kind, std::move(reason)); }

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::unique_ptr<zip_t, ArchiveCloser> openArchive(const std::filesystem::path& ipa) {
    int code = 0;
    zip_t* archive = zip_open(ipa.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        fail(Kind::failed, "cannot open " + ipa.filename().string() + ": " + reason);
    }
    return std::unique_ptr<zip_t, ArchiveCloser>(archive);
}

// Refuses a name that could reach outside the destination.
void checkName(const std::string& name) {
    if (name.empty()) fail(Kind::refused, "an entry has an empty name");
    if (name.front() == '/') fail(Kind::refused, "absolute entry name: " + name);
    std::string_view rest = name;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const auto component = rest.substr(0, slash);
        if (component == "..") fail(Kind::refused, "entry name with '..': " + name);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
}

// The Unix mode an entry carries, when it carries one.
std::optional<std::uint32_t> unixMode(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return std::nullopt;
    if (system != ZIP_OPSYS_UNIX) return std::nullopt;
    return attributes >> 16;
}

// "Payload/<name>.app/" when the entry lies in such a bundle.
std::optional<std::string> bundlePrefix(const std::string& name) {
    if (!name.starts_with(kPayload)) return std::nullopt;
    const auto end = name.find('/', kPayload.size());
    if (end == std::string::npos) return std::nullopt;
    const std::filesystem::path component(name.substr(kPayload.size(), end - kPayload.size()));
    if (component.extension() != ".app") return std::nullopt;
    return name.substr(0, end + 1);
}

void writeEntry(zip_t* archive, zip_uint64_t index, const std::string& name, const std::filesystem::path& target,
                bool executable, std::uint64_t& budget, std::stop_token stop) {
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) fail(Kind::failed, "cannot read " + name + ": " + zip_strerror(archive));
    Fd out{::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, executable ? 0755 : 0644)};
    if (out.fd < 0) fail(Kind::failed, "cannot create " + name + ": " + std::strerror(errno));
    std::vector<char> buffer(kChunk);
    for (;;) {
        if (stop.stop_requested()) fail(Kind::failed, "the extraction was cancelled");
        const zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (n < 0) fail(Kind::failed, "cannot read " + name + ": " + zip_file_strerror(entry.get()));
        if (n == 0) break;
        const auto count = static_cast<std::uint64_t>(n);
        if (count > budget) fail(Kind::refused, "the bundle is larger than the extraction limit");
        budget -= count;
        for (std::size_t done = 0; done < count;) {
            const auto w = ::write(out.fd, buffer.data() + done, count - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) fail(Kind::failed, "cannot write " + name + ": " + std::strerror(errno));
            done += static_cast<std::size_t>(w);
        }
    }
}

} // namespace

std::filesystem::path IpaPayloadExtractor::extract(const std::filesystem::path& ipa,
                                                   const std::filesystem::path& destination, const Limits& limits,
                                                   std::stop_token stop) {
    const auto archive = openArchive(ipa);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) fail(Kind::failed, "cannot list " + ipa.filename().string());
    if (static_cast<std::uint64_t>(count) > limits.maxEntries)
        fail(Kind::refused, "the archive has " + std::to_string(count) + " entries, more than " +
                                std::to_string(limits.maxEntries));

    // Every name is checked before anything is written; the bundle is the first in archive order.
    std::vector<std::string> names(static_cast<std::size_t>(count));
    std::optional<std::string> prefix;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(archive.get(), index, 0);
        if (!raw) fail(Kind::failed, std::string("cannot read an entry name: ") + zip_strerror(archive.get()));
        std::string name = raw;
        checkName(name);
        if (const auto mode = unixMode(archive.get(), index); mode && (*mode & S_IFMT) == S_IFLNK)
            fail(Kind::refused, "link entry: " + name);
        if (!prefix) prefix = bundlePrefix(name);
        names[index] = std::move(name);
    }
    if (!prefix) fail(Kind::noAppBundle, "No .app bundle found inside IPA Payload/");

    std::uint64_t declared = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].starts_with(*prefix)) continue;
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) continue;
        if (stat.size > limits.maxTotalBytes - declared)
            fail(Kind::refused, "the bundle is larger than the extraction limit");
        declared += stat.size;
    }

    const auto bundle = destination / prefix->substr(0, prefix->size() - 1);
    std::error_code ec;
    std::filesystem::create_directories(bundle, ec);
    if (ec) fail(Kind::failed, "cannot create " + *prefix + ": " + ec.message());
    std::uint64_t budget = limits.maxTotalBytes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& name = names[i];
        if (!name.starts_with(*prefix) || name == *prefix) continue;
        const auto target = destination / name;
        if (name.back() == '/') {
            std::filesystem::create_directories(target, ec);
            if (ec) fail(Kind::failed, "cannot create " + name + ": " + ec.message());
            continue;
        }
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) fail(Kind::failed, "cannot create the folder of " + name + ": " + ec.message());
        const auto mode = unixMode(archive.get(), i);
        writeEntry(archive.get(), i, name, target, mode && (*mode & 0111) != 0, budget, stop);
    }
    return bundle;
}

} // namespace kelvora
