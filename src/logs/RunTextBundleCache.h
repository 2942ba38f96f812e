#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

class RunTextBundle;

// The language folders of the run texts, opened once per language and kept for the process,
// including the record that no folder exists for a language.
class RunTextBundleCache {
public:
    // The process-wide cache over defaultResourcesDirectory(); created once on first use.
    static RunTextBundleCache& shared();
    // "<folder of the executable>/../share/kelvora", holding "<language>.lproj" folders.
    static std::filesystem::path defaultResourcesDirectory();

    explicit RunTextBundleCache(std::filesystem::path resourcesDirectory);
    ~RunTextBundleCache();
    RunTextBundleCache(const RunTextBundleCache&) = delete;
    RunTextBundleCache& operator=(const RunTextBundleCache&) = delete;

    // The bundle for the locale, or null when no language folder of its candidates exists.
    std::shared_ptr<const RunTextBundle> bundle(std::string_view locale) const;

    // Folder names to try, in order: the identifier with "_" written "-", language-region,
    // language; no empty name and no repeat.
    static std::vector<std::string> languageCandidates(std::string_view locale);

    const std::filesystem::path& resourcesDirectory() const { return resourcesDirectory_; }

private:
    std::filesystem::path resourcesDirectory_;
    mutable std::mutex lock_;
    mutable std::map<std::string, std::shared_ptr<const RunTextBundle>, std::less<>> cache_;
};

} // namespace kelvora
