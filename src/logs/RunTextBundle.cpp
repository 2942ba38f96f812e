#include "logs/RunTextBundle.h"

#include <nlohmann/json.hpp>

#include "support/FileUtil.h"

namespace kelvora {

RunTextBundle::RunTextBundle(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool RunTextBundle::isSafeName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.' || name.find("..") != std::string_view::npos)
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

const RunTextBundle::Table* RunTextBundle::table(std::string_view name) const {
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        std::optional<Table> loaded;
        if (isSafeName(name)) {
            if (const auto content = readFile(folder_ / (std::string(name) + ".json"))) {
                try {
                    const auto doc = nlohmann::json::parse(*content);
                    if (doc.is_object()) {
                        Table t;
                        for (const auto& [key, value] : doc.items())
                            if (value.is_string()) t.emplace(key, value.get<std::string>());
                        loaded = std::move(t);
                    }
                } catch (const nlohmann::json::exception&) {
                    // An unreadable table misses every key, like a missing one.
                }
            }
        }
        it = tables_.emplace(std::string(name), std::move(loaded)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::string RunTextBundle::localizedString(std::string_view key, std::string_view table,
                                           std::string_view defaultValue) const {
    std::lock_guard guard(mutex_);
    if (const Table* t = this->table(table)) {
        if (const auto it = t->find(key); it != t->end()) return it->second;
    }
    return std::string(defaultValue);
}

} // namespace kelvora
