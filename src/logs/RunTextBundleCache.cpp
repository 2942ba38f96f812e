#include "logs/RunTextBundleCache.h"

#include <algorithm>
#include <system_error>

#include <unicode/locid.h>

#include "logs/RunTextBundle.h"

namespace kelvora {

RunTextBundleCache& RunTextBundleCache::shared() {
    // Never destroyed: texts may still be resolved while the process winds down.
    static RunTextBundleCache* instance = new RunTextBundleCache(defaultResourcesDirectory());
    return *instance;
}

std::filesystem::path RunTextBundleCache::defaultResourcesDirectory() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (exe.parent_path() / ".." / "share" / "kelvora").lexically_normal();
}

RunTextBundleCache::RunTextBundleCache(std::filesystem::path resourcesDirectory)
    : resourcesDirectory_(std::move(resourcesDirectory)) {}

RunTextBundleCache::~RunTextBundleCache() = default;

std::vector<std::string> RunTextBundleCache::languageCandidates(std::string_view locale) {
    std::vector<std::string> out;
    const auto add = [&out](std::string c) {
        if (!c.empty() && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(std::move(c));
    };
    std::string identifier(locale);
    std::replace(identifier.begin(), identifier.end(), '_', '-');
    add(identifier);
    const icu::Locale parsed(std::string(locale).c_str());
    const std::string language = parsed.getLanguage();
    const std::string region = parsed.getCountry();
    if (!language.empty() && !region.empty()) add(language + "-" + region);
    add(language);
    return out;
}

std::shared_ptr<const RunTextBundle> RunTextBundleCache::bundle(std::string_view locale) const {
    const auto candidates = languageCandidates(locale);
    if (candidates.empty()) return nullptr;
    const std::string& cacheKey = candidates.front();
    {
        std::lock_guard guard(lock_);
        if (const auto it = cache_.find(cacheKey); it != cache_.end()) return it->second;
    }
    // The folders are searched without the lock; two threads may search at once and store
    // the same answer.
    std::shared_ptr<const RunTextBundle> found;
    if (!resourcesDirectory_.empty()) {
        for (const auto& candidate : candidates) {
            if (!RunTextBundle::isSafeName(candidate)) continue;
            const auto folder = resourcesDirectory_ / (candidate + ".lproj");
            std::error_code ec;
            if (std::filesystem::is_directory(folder, ec)) {
                found = std::make_shared<const RunTextBundle>(folder);
                break;
            }
        }
    }
    std::lock_guard guard(lock_);
    cache_[cacheKey] = found;
    return found;
}

} // namespace kelvora
