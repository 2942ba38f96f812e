#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/Clock.h"
#include "support/DateFormatter.h"
#include "support/LogSink.h"

namespace kelvora {

// The process-wide application log: 40 file slots "app_00.log" .. "app_39.log" used as a
// ring, each at most 1 MiB and 10,000 lines, each starting with a header block.
class FileLogManager final : public LogSink {
public:
    static constexpr std::uint64_t maxFileSize = 1'048'576;
    static constexpr int maxFileCount = 40;
    static constexpr int maxLinesPerFile = 10'000;

    struct Options {
        std::filesystem::path logsDirectory;
        Clock* clock = nullptr;                 // the system clock when null
        std::string timeZoneId;                 // the machine's zone when empty
        bool echoToSystemLog = true;
        // The slots are "<prefix>NN.log" for NN below fileCount (at most maxFileCount).
        std::string fileNamePrefix = "app_";
        int fileCount = maxFileCount;
    };

    // The single instance; its logs folder is Kelvora/Logs under the application-support
    // folder.
    static FileLogManager& shared();
    // Makes shared() the sink of every AppLogger in the process.
    static void installShared();
    static std::filesystem::path defaultLogsDirectory();
    // "x.y.z (build)" of this build.
    static const std::string& applicationVersion();
    static std::string fileName(int slot);
    // The connector bridge's own log folder ("bridge" in the user's log folder), which it
    // writes and the application only reads; it is neither created nor checked.
    static std::filesystem::path bridgeLogsDirectory();
    // The bridge's log files: the entries of that folder named "bridge_*.log", by file name;
    // empty when the folder cannot be listed.
    static std::vector<std::filesystem::path> bridgeLogFiles(const std::filesystem::path& folder);

    explicit FileLogManager(Options options);
    ~FileLogManager() override;
    FileLogManager(const FileLogManager&) = delete;
    FileLogManager& operator=(const FileLogManager&) = delete;

    void write(std::string_view message, std::string_view level, std::string_view category) override;

    const std::filesystem::path& logsDirectoryURL() const { return logsDirectory_; }
    int currentIndex() const;
    std::uint64_t currentFileSize() const;
    int currentLineCount() const;

    // For the merged export: runs `body` under the log's lock, with the current file
    // closed, then reopens it (learning its size and line count again).
    void withCurrentFileClosed(const std::function<void()>& body);

    // Header block written at the top of each new file.
    std::string fileHeader() const;

private:
    std::string timestamp() const;      // lock held
    std::string headerText() const;     // lock held
    int latestLogIndex() const;
    void openCurrentLogFile();   // lock held
    void rotateLogFile();        // lock held
    void writeFileHeader();      // lock held
    void closeHandle();          // lock held
    std::filesystem::path slotPath(int slot) const;

    std::filesystem::path logsDirectory_;
    std::string fileNamePrefix_;
    int fileCount_;
    Clock& clock_;
    bool echo_;
    mutable std::mutex lock_;
    DateFormatter dateFormatter_; // guarded by lock_
    int currentIndex_ = 0;
    std::FILE* currentFileHandle_ = nullptr;
    std::uint64_t currentFileSize_ = 0;
    int currentLineCount_ = 0;
};

} // namespace kelvora
