#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// One language folder ("de.lproj") of run-text strings tables. Each table is a file
// "<table>.json" in the folder holding one JSON object from keys to translated formats; a
// table is read once, on first lookup. Thread-safe.
class RunTextBundle {
public:
    explicit RunTextBundle(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    // The translation of `key` in `table`, or `defaultValue` when the table or the key is
    // missing (or the table cannot be read).
    std::string localizedString(std::string_view key, std::string_view table, std::string_view defaultValue) const;

    // Table and folder names become file names: only letters, digits, "_", "-" and inner "."
    // are accepted, so a name read from an imported file cannot leave the resources folder.
    static bool isSafeName(std::string_view name);

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    const Table* table(std::string_view name) const; // lock held

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::optional<Table>, std::less<>> tables_;
};

} // namespace kelvora
