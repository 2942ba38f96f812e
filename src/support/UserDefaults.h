#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/Signal.h"

namespace kelvora {

// A typed key-value store, as the platform's user defaults.
//
// File-backed: a JSON object in one file, read once at construction and written atomically
// (temporary file + rename) on every change. A file that cannot be parsed is renamed aside
// ("<name>.unreadable-<UTC time>") and the store starts empty; it is never overwritten.
// In-memory (default constructor): the same store without a file, for tests.
//
// Typed reads give nothing when the key is absent or holds another type: a text "90" is no
// integer, a number is no Boolean. Numbers convert where no information is lost (an integer
// reads as a double; a double with no fraction reads as an integer). Thread-safe.
class UserDefaults {
public:
    UserDefaults();
    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's store: "UserDefaults.json" in the application-support folder.
    static UserDefaults& standard();
    static std::filesystem::path standardFilePath();

    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;
    // The stored value as it is (any JSON type), or nothing.
    std::optional<nlohmann::json> value(std::string_view key) const;
    bool contains(std::string_view key) const;
    std::vector<std::string> keys() const;

    void setBool(std::string_view key, bool v);
    void setInteger(std::string_view key, std::int64_t v);
    void setNumber(std::string_view key, double v);
    void setString(std::string_view key, std::string_view v);
    void setStringArray(std::string_view key, const std::vector<std::string>& v);
    void setValue(std::string_view key, const nlohmann::json& v);
    void remove(std::string_view key);

    // Writes the file now (changes are already written as they happen; this retries a
    // write that failed). Returns false when the file cannot be written.
    bool synchronize();

    // The file backing the store; empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }
    // Where an unreadable file was moved at load, if that happened.
    std::optional<std::filesystem::path> setAsidePath() const;
    // The last write error, if the last write failed.
    std::optional<std::string> lastWriteError() const;

    // Told the key after each change made through this object.
    Signal<const std::string&> changed;

private:
    struct Impl;
    void load();
    void store(std::string_view key, nlohmann::json v);
    bool writeLocked(); // mutex held

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::unique_ptr<Impl> impl_;
};

} // namespace kelvora
