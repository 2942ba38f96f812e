// Feeds arbitrary bytes to the session archive import and to the gzip reader, the two readers
// of downloaded and imported session files. The first byte picks the reader. Each may throw
// its own errors, nothing else; it must never write outside its folder or leave files behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/SHA256HashingService.h"
#include "artifacts/export/ImportSessionUseCase.h"
#include "artifacts/transfer/ArtifactGzipper.h"

namespace {

namespace fs = std::filesystem;

const fs::path& workFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "kelvora-fuzz-import-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

void importArchive(const fs::path& input) {
    kelvora::SHA256HashingService hashing;
    kelvora::ImportSessionUseCase::Limits limits;
    limits.maxEntries = 64;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    limits.ratioCheckMinBytes = 4096;
    const fs::path logs = workFolder() / "logs";
    fs::create_directories(logs);
    kelvora::ImportSessionUseCase importer({hashing, logs, nullptr, nullptr, nullptr, limits});
    try {
        importer.importArchive(input);
    } catch (const kelvora::KelvoraError&) {
    }
    // A refusal leaves nothing; an accepted archive leaves exactly one folder.
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(logs)) {
        (void)entry;
        ++left;
    }
    if (left > 1) std::abort();
    fs::remove_all(logs);
}

void gunzip(const fs::path& input) {
    try {
        kelvora::ArtifactGzipper::gunzipFile(input, workFolder() / "out", 4 << 20);
    } catch (const kelvora::KelvoraError&) {
    }
    std::error_code ignored;
    fs::remove(workFolder() / "out", ignored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fs::path input = workFolder() / "input";
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    if (data[0] & 1)
        gunzip(input);
    else
        importArchive(input);
    return 0;
}
