/*
 * Picks the folder a panel opens in and records the folders chosen. A lookup builds a key, reads
 * the stored map and checks that the folder still exists before falling back to Downloads and then
 * home. A change reads the map, edits one entry and writes everything back, which carries the
 * other keys over.
 */
#include "config/PanelDirectoryStore.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "support/AppPaths.h"
#include "support/UserDefaults.h"

namespace kelvora {

namespace {

bool isDirectory(const std::filesystem::path& path) {
    // The error_code overload makes a failed check, such as a denied permission, answer false
    // instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// One value of the shell-like user-dirs file: "$HOME/Downloads" or "/abs/path".
std::filesystem::path expandUserDir(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The 5 is the length of "$HOME": with a home of /home/x, "$HOME/Downloads" becomes
    // "/home/x/Downloads".
    if (value.rfind("$HOME", 0) == 0) return AppPaths::home().string() + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
    // Other forms, such as a relative path, become an empty path, which isDirectory() rejects.
    return {};
}

std::string logSuffix(PanelPurpose purpose, const std::optional<Uuid>& applicationId) {
    std::string text(toRaw(purpose));
    if (applicationId) text += " app=" + applicationId->toString();
    return text;
}

} // namespace

// An empty function selects the XDG lookup. The function is kept and called again at each
// fallback, so a changed Downloads folder is noticed.
PanelDirectoryStore::PanelDirectoryStore(UserDefaults& defaults, std::function<std::filesystem::path()> downloads)
    : defaults_(defaults), downloads_(downloads ? std::move(downloads) : &PanelDirectoryStore::xdgDownloadsDirectory) {}

PanelDirectoryStore& PanelDirectoryStore::shared() {
    static PanelDirectoryStore instance(UserDefaults::standard());
    return instance;
}

std::string PanelDirectoryStore::key(PanelPurpose purpose, const std::optional<Uuid>& applicationId) {
    // Without an application the key looks like "logExport|*". That is an entry of its own:
    // directory() does not try it when an application's key is missing.
    return std::string(toRaw(purpose)) + "|" + (applicationId ? applicationId->toString() : std::string("*"));
}

std::map<std::string, std::string> PanelDirectoryStore::storedDirectories() const {
    std::map<std::string, std::string> map;
    const auto value = defaults_.value(defaultsKey);
    if (!value || !value->is_object()) return map;
    for (const auto& [k, v] : value->items()) {
        // One value that is not text discards the entries already read too, so callers get the
        // full map or none of it.
        if (!v.is_string()) return {};
        map.emplace(k, v.get<std::string>());
    }
    return map;
}

std::filesystem::path PanelDirectoryStore::directory(PanelPurpose purpose, const std::optional<Uuid>& applicationId) const {
    const auto map = storedDirectories();
    if (const auto it = map.find(key(purpose, applicationId)); it != map.end() && isDirectory(it->second))
        return it->second;
    return fallbackDirectory();
}

std::filesystem::path PanelDirectoryStore::fallbackDirectory() const {
    if (auto downloads = downloads_(); !downloads.empty()) return downloads;
    return AppPaths::home();
}

void PanelDirectoryStore::recordFirstChoice(const std::filesystem::path& folder, PanelPurpose purpose,
                                            const std::optional<Uuid>& applicationId) {
    auto map = storedDirectories();
    const auto k = key(purpose, applicationId);
    // Presence alone counts: an entry whose folder has vanished still blocks the capture, although
    // directory() then answers the fallback.
    if (map.contains(k)) return;
    map[k] = folder.string();
    write(map);
    logger_.info("📁 first choice captured " + logSuffix(purpose, applicationId) + " → " + folder.string());
}

void PanelDirectoryStore::remember(const std::optional<std::filesystem::path>& folder, PanelPurpose purpose,
                                   const std::optional<Uuid>& applicationId) {
    auto map = storedDirectories();
    const auto k = key(purpose, applicationId);
    // A reset frees the key, so the next recordFirstChoice() captures a folder again.
    if (folder) map[k] = folder->string();
    else map.erase(k);
    write(map);
    logger_.info("📁 explicit " + logSuffix(purpose, applicationId) + " → " + (folder ? folder->string() : "reset"));
}

void PanelDirectoryStore::write(const std::map<std::string, std::string>& map) {
    defaults_.setValue(defaultsKey, nlohmann::json(map));
}

std::filesystem::path PanelDirectoryStore::xdgDownloadsDirectory() {
    // The variable wins only when it names an existing directory by absolute path; otherwise the
    // search moves on to the file.
    if (const char* env = std::getenv("XDG_DOWNLOAD_DIR"); env && *env == '/' && isDirectory(env)) return env;
    std::filesystem::path config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c == '/') config = c;
    else config = AppPaths::home() / ".config";
    // If the file cannot be opened, the loop body never runs and ~/Downloads is tried next.
    std::ifstream in(config / "user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
        constexpr std::string_view prefix = "XDG_DOWNLOAD_DIR=";
        if (line.rfind(prefix, 0) != 0) continue;
        if (auto path = expandUserDir(line.substr(prefix.size())); isDirectory(path)) return path;
        // The first matching line decides: when its folder is unusable, later lines are not
        // consulted.
        break;
    }
    if (auto path = AppPaths::home() / "Downloads"; isDirectory(path)) return path;
    return {};
}

} // namespace kelvora
