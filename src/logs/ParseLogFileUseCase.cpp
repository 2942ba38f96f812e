#include "logs/ParseLogFileUseCase.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "logs/SessionLogService.h"
#include "persistence/LogLineRepositoryProtocol.h"
#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/FileError.h"
#include "support/Text.h"

namespace kelvora {

namespace {
namespace fs = std::filesystem;

constexpr std::size_t readChunkSize = 1 << 20;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a "file:" URL (empty or "localhost" host), percent-decoded; none for other texts.
std::optional<fs::path> fileUrlPath(std::string_view url) {
    constexpr std::string_view scheme = "file://";
    if (url.size() < scheme.size() || !text::equalsInsensitive(url.substr(0, scheme.size()), scheme)) return std::nullopt;
    std::string_view rest = url.substr(scheme.size());
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest = rest.substr(slash);
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string decoded;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && hexDigit(rest[i + 1]) >= 0 && hexDigit(rest[i + 2]) >= 0) {
            decoded += static_cast<char>(hexDigit(rest[i + 1]) * 16 + hexDigit(rest[i + 2]));
            i += 2;
        } else {
            decoded += rest[i];
        }
    }
    return fs::path(decoded);
}

bool isAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A line's text: invalid UTF-8 repaired to U+FFFD, as decoding the whole file would give (a line
// feed never sits inside a multi-byte sequence, so cutting first changes nothing).
std::string lineText(std::string_view bytes) {
    if (isAscii(bytes) || text::isValidUtf8(bytes)) return std::string(bytes);
    return text::sanitizeUtf8(bytes);
}

// A line longer than the limit: its first bytes (never half a character) and a marker that
// says how long it was, so one runaway line neither fails the import nor fills the store.
std::string cutLineText(std::string_view kept, std::uint64_t length) {
    std::size_t cut = std::min(kept.size(), ParseLogFileUseCase::maxLineBytes);
    // Back off over continuation bytes to the start of the character cut through.
    while (cut > 0 && cut < kept.size() && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
    return lineText(kept.substr(0, cut)) + " … [line cut at " + std::to_string(cut) + " of " + std::to_string(length) +
           " bytes]";
}

// Whether `path` is `root` or lies below it (both canonical): compared by components, so
// "/a/bc" is not inside "/a/b".
bool isInside(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue; // a trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

struct LogFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
} // namespace

ParseLogFileUseCase::ParseLogFileUseCase(LogLineRepositoryProtocol& repository)
    : ParseLogFileUseCase(repository, Options{}) {}

ParseLogFileUseCase::ParseLogFileUseCase(LogLineRepositoryProtocol& repository, Options options)
    : repository_(repository),
      batchSize_(options.batchSize > 0 ? options.batchSize : defaultBatchSize),
      clock_(options.clock ? *options.clock : Clock::system()),
      sessionLogsRoot_(options.sessionLogsRoot.empty() ? SessionLogService::sessionLogsRoot()
                                                       : std::move(options.sessionLogsRoot)),
      allowedRoots_(std::move(options.allowedRoots)) {}

std::optional<fs::path> ParseLogFileUseCase::resolveLogFileURL(std::string_view path) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(path);
    if (trimmed.empty() || trimmed == "—") return std::nullopt;
    if (auto url = fileUrlPath(trimmed)) return url;
    if (trimmed == "~") return AppPaths::home();
    if (trimmed.rfind("~/", 0) == 0) return AppPaths::home() / trimmed.substr(2);
    return fs::path(trimmed);
}

void ParseLogFileUseCase::checkConfinement(const fs::path& file, const Uuid& sessionId) const {
    // Links and ".." are resolved first; a missing file is judged by its folder.
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(fs::absolute(file, ec), ec);
    std::vector<fs::path> roots{sessionLogsRoot_ / sessionId.toString()};
    roots.insert(roots.end(), allowedRoots_.begin(), allowedRoots_.end());
    if (!ec) {
        for (const auto& root : roots) {
            std::error_code rootError;
            const fs::path realRoot = fs::weakly_canonical(root, rootError);
            if (!rootError && isInside(real, realRoot) && real != realRoot) return;
        }
    }
    throw AppError::validation("Log file is outside the session folder: " + file.string());
}

std::int64_t ParseLogFileUseCase::execute(std::string_view logFilePath, const Uuid& sessionId,
                                         const std::optional<Uuid>& folderSessionId) {
    const auto url = resolveLogFileURL(logFilePath);
    if (!url) throw AppError::validation("Invalid log file path: " + std::string(logFilePath));
    checkConfinement(*url, folderSessionId.value_or(sessionId));
    std::error_code ec;
    if (!fs::exists(*url, ec)) throw AppError::validation("Log file does not exist: " + url->string());

    std::unique_ptr<std::FILE, LogFileCloser> file(std::fopen(url->c_str(), "rbe"));
    if (!file) throw FileError::of("Cannot open", *url, errno);
    return importLines(file.get(), *url, sessionId);
}

std::int64_t ParseLogFileUseCase::importLines(std::FILE* file, const fs::path& path, const Uuid& sessionId) {
    // The first chunk is read before the store is touched: an unreadable file changes nothing.
    std::string buffer(readChunkSize, '\0');
    const auto readChunk = [&](std::string& into) {
        into.resize(readChunkSize);
        const std::size_t n = std::fread(into.data(), 1, into.size(), file);
        if (n < into.size() && std::ferror(file)) throw FileError::of("Cannot read", path, errno);
        into.resize(n);
        return n > 0;
    };
    bool more = readChunk(buffer);

    if (repository_.hasLines(sessionId)) repository_.deleteLines(sessionId);
    const TimePoint importedAt = clock_.now();

    std::vector<LogLine> batch;
    batch.reserve(batchSize_);
    std::int64_t lineNumber = 0;
    bool stored = false;
    const auto flush = [&] {
        if (batch.empty()) return;
        stored = true;
        repository_.insertLines(batch);
        batch.clear();
    };
    // `bytes` holds the line, or its first bytes when it is longer than the limit.
    const auto add = [&](std::string_view bytes, std::uint64_t length) {
        batch.push_back(LogLine{sessionId, ++lineNumber,
                                length > maxLineBytes ? cutLineText(bytes, length) : lineText(bytes), importedAt});
        if (batch.size() == batchSize_) flush();
    };

    try {
        // The bytes after the last line feed read so far: at most a little over the limit are
        // kept, the rest only counted.
        std::string partial;
        std::uint64_t partialLength = 0;
        const auto extend = [&](std::string_view piece) {
            partialLength += piece.size();
            const std::size_t room = maxLineBytes + 4 > partial.size() ? maxLineBytes + 4 - partial.size() : 0;
            partial.append(piece.substr(0, room));
        };
        std::string next;
        while (more) {
            std::string_view chunk(buffer);
            std::size_t start = 0;
            while (true) {
                const void* hit = std::memchr(chunk.data() + start, '\n', chunk.size() - start);
                if (!hit) break;
                const auto end = static_cast<std::size_t>(static_cast<const char*>(hit) - chunk.data());
                if (partialLength == 0) {
                    add(chunk.substr(start, end - start), end - start);
                } else {
                    extend(chunk.substr(start, end - start));
                    add(partial, partialLength);
                    partial.clear();
                    partialLength = 0;
                }
                start = end + 1;
            }
            extend(chunk.substr(start));
            more = readChunk(next);
            buffer.swap(next);
        }
        // n line feeds give n + 1 lines: the part after the last one is stored, even empty.
        add(partial, partialLength);
        flush();
    } catch (...) {
        if (stored) {
            try {
                repository_.deleteLines(sessionId);
            } catch (...) {
                // The first failure is the one to report.
            }
        }
        throw;
    }
    return lineNumber;
}

} // namespace kelvora
