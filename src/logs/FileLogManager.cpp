#include "logs/FileLogManager.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <syslog.h>

#include <fmt/format.h>

#include "support/AppPaths.h"
#include "support/Text.h"

namespace kelvora {

namespace {
constexpr const char* kTimestampPattern = "yyyy-MM-dd HH:mm:ss.SSS";
constexpr const char* kSite = "https://kelvora.app";
} // namespace

FileLogManager& FileLogManager::shared() {
    // Initialised once even if several threads make the first call together. As the object is
    // never deleted, code running in static destructors can still log.
    static FileLogManager* instance = [] {
        Options o;
        o.logsDirectory = defaultLogsDirectory();
        return new FileLogManager(std::move(o)); // lives for the whole process
    }();
    return *instance;
}

void FileLogManager::installShared() { LogSink::install(&shared()); }

std::filesystem::path FileLogManager::defaultLogsDirectory() {
    return AppPaths::applicationSupport() / "Logs";
}

const std::string& FileLogManager::applicationVersion() {
    static const std::string version = std::string(KELVORA_VERSION) + " (" + KELVORA_BUILD_NUMBER + ")";
    return version;
}

// Slot 7 gives "app_07.log". The prefix is fixed here, whereas slotPath follows the instance's own
// options.
std::string FileLogManager::fileName(int slot) { return fmt::format("app_{:02d}.log", slot); }

std::filesystem::path FileLogManager::bridgeLogsDirectory() { return AppPaths::logs() / "bridge"; }

std::vector<std::filesystem::path> FileLogManager::bridgeLogFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error_code forms keep a missing folder from throwing: `ec` is set and the loop does not
    // start. An error midway ends the loop with the files found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto name = it->path().filename().string();
        if (name.starts_with("bridge_") && it->path().extension() == ".log") files.push_back(it->path());
    }
    // Directory order is unspecified. Names compare byte by byte, so "bridge_10.log" comes before
    // "bridge_2.log".
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

// The file count is clamped to 1..40, so 0 becomes 1 and the modulo in rotateLogFile never divides
// by zero. A folder that cannot be created does not throw; opening the file then fails and lines
// are dropped.
FileLogManager::FileLogManager(Options options)
    : logsDirectory_(std::move(options.logsDirectory)),
      fileNamePrefix_(std::move(options.fileNamePrefix)),
      fileCount_(std::clamp(options.fileCount, 1, maxFileCount)),
      clock_(options.clock ? *options.clock : Clock::system()),
      echo_(options.echoToSystemLog),
      dateFormatter_(kTimestampPattern, options.timeZoneId) {
    std::error_code ec;
    std::filesystem::create_directories(logsDirectory_, ec);
    {
        std::lock_guard guard(lock_);
        currentIndex_ = latestLogIndex();
        openCurrentLogFile();
    }
}

FileLogManager::~FileLogManager() {
    // Uninstalls the sink only if it is this object, so destroying a second manager leaves the
    // installed one in place.
    if (LogSink::installed() == this) LogSink::install(nullptr);
    std::lock_guard guard(lock_);
    closeHandle();
}

std::filesystem::path FileLogManager::slotPath(int slot) const {
    return logsDirectory_ / fmt::format("{}{:02d}.log", fileNamePrefix_, slot);
}

std::string FileLogManager::timestamp() const { return dateFormatter_.format(clock_.now()); }

// Slots that cannot be read, such as ones not created yet, are skipped. On equal times the lower
// slot wins, and with no files at all the answer is 0.
int FileLogManager::latestLogIndex() const {
    int result = 0;
    std::optional<std::filesystem::file_time_type> latest;
    for (int slot = 0; slot < fileCount_; ++slot) {
        std::error_code ec;
        const auto t = std::filesystem::last_write_time(slotPath(slot), ec);
        if (ec) continue;
        if (!latest || t > *latest) {
            latest = t;
            result = slot;
        }
    }
    return result;
}

void FileLogManager::closeHandle() {
    if (currentFileHandle_) {
        std::fclose(currentFileHandle_);
        currentFileHandle_ = nullptr;
    }
}

void FileLogManager::openCurrentLogFile() {
    const auto path = slotPath(currentIndex_);
    closeHandle();
    // Append mode keeps what an earlier run wrote; "e" closes the handle in child processes
    // started with exec.
    currentFileHandle_ = std::fopen(path.c_str(), "abe");
    if (currentFileHandle_) {
        std::fseek(currentFileHandle_, 0, SEEK_END);
        const long end = std::ftell(currentFileHandle_);
        currentFileSize_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        // A file with content already has its header, so this branch returns early; an empty or
        // unopened one falls through to writeFileHeader.
        if (currentFileSize_ != 0) {
            int lines = 0;
            std::ifstream in(path, std::ios::binary);
            std::string line;
            // Counts messages, not text lines: write begins each with '[', while header lines
            // begin with '=', a space or nothing.
            while (std::getline(in, line))
                if (!line.empty() && line[0] == '[') ++lines;
            currentLineCount_ = lines;
            return;
        }
    } else {
        currentFileSize_ = 0;
    }
    currentLineCount_ = 0;
    writeFileHeader();
}

void FileLogManager::rotateLogFile() {
    // With 40 slots, 39 is followed by 0.
    currentIndex_ = (currentIndex_ + 1) % fileCount_;
    closeHandle();
    currentFileHandle_ = std::fopen(slotPath(currentIndex_).c_str(), "wbe"); // replaces the oldest slot
    currentFileSize_ = 0;
    currentLineCount_ = 0;
    writeFileHeader();
}

std::string FileLogManager::fileHeader() const {
    std::lock_guard guard(lock_);
    return headerText();
}

// No line of this block may start with '[', or openCurrentLogFile would count it as a message.
std::string FileLogManager::headerText() const {
    const std::string rule(60, '=');
    return rule + "\n" + " App:      Kelvora\n" + " About:    AI-driven UI test automation for Android & iOS\n" +
           " Site:     " + kSite + "\n" + " Version:  " + applicationVersion() + "\n" + " Created:  " + timestamp() +
           "\n" + rule + "\n\n";
}

void FileLogManager::writeFileHeader() {
    const std::string header = headerText();
    if (currentFileHandle_) {
        std::fwrite(header.data(), 1, header.size(), currentFileHandle_);
        std::fflush(currentFileHandle_);
    }
    // Counted even without an open handle, so the size still grows towards the limit and rotation
    // gets to try another slot.
    currentFileSize_ += header.size();
}

void FileLogManager::write(std::string_view message, std::string_view level, std::string_view category) {
    // Invalid UTF-8 (a tool's raw output) is written with U+FFFD in its place, so the file
    // stays readable as text for the restart count and the export.
    std::string repaired;
    if (!text::isValidUtf8(message)) {
        // `repaired` is declared outside this block because `message` becomes a view into it and
        // is read until the end of the method.
        repaired = text::sanitizeUtf8(message);
        message = repaired;
    }
    if (echo_) {
        // Built before the line breaks are escaped, so the system log receives them as they are.
        const std::string echo = fmt::format("[{}] [{}] {}", level, category, message);
        ::syslog(LOG_USER | LOG_INFO, "%s", echo.c_str());
    }
    // One message, one line: a break inside it (a tool's output, a name from an imported
    // file) is escaped, so nothing can write a line of its own into the log.
    std::string escaped;
    text::appendEscapingLineBreaks(escaped, message);
    std::lock_guard guard(lock_);
    // The time is taken under the lock, which the formatter needs and which makes file order the
    // order of stamping.
    const std::string line = fmt::format("[{}] [{}] [{}] {}\n", timestamp(), level, category, escaped);
    // Tested before writing: at 1,048,500 bytes a 100-byte line would reach 1,048,600, over the
    // 1,048,576 limit, so it opens the next slot instead.
    if (currentFileSize_ + line.size() > maxFileSize || currentLineCount_ >= maxLinesPerFile) rotateLogFile();
    if (currentFileHandle_) {
        // A failed write (full disk) is dropped; the counters still move so a later rotation retries.
        std::fwrite(line.data(), 1, line.size(), currentFileHandle_);
        std::fflush(currentFileHandle_);
    }
    currentFileSize_ += line.size();
    currentLineCount_ += 1;
}

int FileLogManager::currentIndex() const {
    std::lock_guard guard(lock_);
    return currentIndex_;
}

std::uint64_t FileLogManager::currentFileSize() const {
    std::lock_guard guard(lock_);
    return currentFileSize_;
}

int FileLogManager::currentLineCount() const {
    std::lock_guard guard(lock_);
    return currentLineCount_;
}

// `body` must not log through this manager or call its locking getters: the mutex is already held
// and cannot be taken twice by one thread.
void FileLogManager::withCurrentFileClosed(const std::function<void()>& body) {
    std::lock_guard guard(lock_);
    closeHandle();
    try {
        body();
    } catch (...) {
        // Reopened before rethrowing, so logging goes on after a failed export.
        openCurrentLogFile();
        throw;
    }
    openCurrentLogFile();
}

} // namespace kelvora
