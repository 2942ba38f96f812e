/*
 * Keeps settings in a sorted in-memory map of JSON values and mirrors that map to one file. Reads
 * are answered from the map and never touch the file after construction; typed getters go through
 * value(), typed setters through store(). A change updates the map and rewrites the file while
 * mutex_ is held, then emits the signal once the mutex is free. A failed write leaves the new
 * value in memory and its message in the shared state, so a later write carries it along.
 */
#include "support/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "support/AppPaths.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "support/JsonWriter.h"
#include "support/KelvoraError.h"

namespace kelvora {

// Holds the state that needs the full JSON type, so that the header gets by with the forward
// declaration. The transparent std::less<> lets find() take a string_view without building a
// std::string.
struct UserDefaults::Impl {
    std::map<std::string, nlohmann::json, std::less<>> values;
    std::optional<std::filesystem::path> setAside;
    std::optional<std::string> writeError;
};

UserDefaults::UserDefaults() : impl_(std::make_unique<Impl>()) {}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)), impl_(std::make_unique<Impl>()) {
    load();
}

// Defaulted here and not in the header, because destroying the unique_ptr needs Impl to be a
// complete type.
UserDefaults::~UserDefaults() = default;

std::filesystem::path UserDefaults::standardFilePath() { return AppPaths::applicationSupport() / "UserDefaults.json"; }

UserDefaults& UserDefaults::standard() {
    // Never deleted, so code that runs during static destruction can still use the store.
    static UserDefaults* instance = new UserDefaults(standardFilePath()); // lives for the whole process
    return *instance;
}

// Takes no lock: it runs only from the constructor, before another thread can hold the object.
void UserDefaults::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    const auto text = readFile(file_);
    nlohmann::json doc = nlohmann::json::parse(text.value_or(std::string()), nullptr, false);
    if (text && !doc.is_discarded() && doc.is_object()) {
        for (auto& [key, value] : doc.items()) impl_->values.emplace(key, std::move(value));
        return;
    }
    // Keep what we could not read, so nothing the user had is lost by our next write.
    std::string stamp = formatIso8601(Clock::system().now());
    // Colons are not allowed in file names on some file systems, so a time part 10:30:00 becomes
    // 10-30-00.
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    auto aside = file_;
    aside += ".unreadable-" + stamp;
    // Looks for a free name by trying the suffixes "-1", "-2" and so on. A rename may replace an
    // existing target, which would lose a file set aside earlier under the same stamp.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        aside = file_;
        aside += ".unreadable-" + stamp + "-" + std::to_string(n);
    }
    std::filesystem::rename(file_, aside, ec);
    if (!ec) impl_->setAside = aside;
}

// Writes the whole map, not just the changed key, so one success also saves changes whose own
// write failed. An in-memory store has an empty file_ and counts as written.
bool UserDefaults::writeLocked() {
    if (file_.empty()) return true;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : impl_->values) doc[key] = value;
    try {
        std::error_code ec;
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
        writeFileAtomically(file_, JsonWriter::write(doc, {true, true, false}) + "\n");
        impl_->writeError.reset();
        return true;
    } catch (const std::exception& e) {
        impl_->writeError = e.what();
        return false;
    }
}

// The inner block ends the lock before the signal goes out. The mutex is not recursive, so a
// listener that read the store from its callback would otherwise deadlock. The signal is sent even
// if the value is unchanged or the write failed.
void UserDefaults::store(std::string_view key, nlohmann::json v) {
    {
        std::lock_guard lock(mutex_);
        auto it = impl_->values.find(key);
        if (it == impl_->values.end()) impl_->values.emplace(std::string(key), std::move(v));
        else it->second = std::move(v);
        writeLocked();
    }
    changed.emit(std::string(key));
}

// Returns a copy made under the lock. The typed getters rely on that and must not lock mutex_
// themselves, since this method already does.
std::optional<nlohmann::json> UserDefaults::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return std::nullopt;
    return it->second;
}

bool UserDefaults::contains(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return impl_->values.find(key) != impl_->values.end();
}

std::vector<std::string> UserDefaults::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [key, value] : impl_->values) out.push_back(key);
    return out;
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
    auto v = value(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::int64_t> UserDefaults::integer(std::string_view key) const {
    auto v = value(key);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Only a double that is exactly an integer within range converts.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
            return std::nullopt;
        // The range test above has to come first, because casting an out-of-range double is
        // undefined. Its upper bound is exclusive: 2^63 is one more than the largest int64, while
        // -2^63 is itself valid.
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<double> UserDefaults::number(std::string_view key) const {
    auto v = value(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    auto v = value(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

// One element that is not a string rejects the whole array: ["a", 1] gives nothing, while [] gives
// an empty vector.
std::optional<std::vector<std::string>> UserDefaults::stringArray(std::string_view key) const {
    auto v = value(key);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& e : *v) {
        if (!e.is_string()) return std::nullopt;
        out.push_back(e.get<std::string>());
    }
    return out;
}

void UserDefaults::setBool(std::string_view key, bool v) { store(key, nlohmann::json(v)); }
void UserDefaults::setInteger(std::string_view key, std::int64_t v) { store(key, nlohmann::json(v)); }
void UserDefaults::setNumber(std::string_view key, double v) {
    // JSON has no NaN or infinity; such a value is not stored.
    if (!std::isfinite(v)) return;
    store(key, nlohmann::json(v));
}
void UserDefaults::setString(std::string_view key, std::string_view v) { store(key, nlohmann::json(std::string(v))); }
void UserDefaults::setStringArray(std::string_view key, const std::vector<std::string>& v) { store(key, nlohmann::json(v)); }
void UserDefaults::setValue(std::string_view key, const nlohmann::json& v) {
    // Null stands for "no value" here, so setting it deletes the key and contains() then returns
    // false.
    if (v.is_null() || v.is_discarded()) {
        remove(key);
        return;
    }
    store(key, v);
}
void UserDefaults::remove(std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        auto it = impl_->values.find(key);
        // An absent key causes neither a write nor a signal.
        if (it == impl_->values.end()) return;
        impl_->values.erase(it);
        writeLocked();
    }
    changed.emit(std::string(key));
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return writeLocked();
}

std::optional<std::filesystem::path> UserDefaults::setAsidePath() const {
    std::lock_guard lock(mutex_);
    return impl_->setAside;
}

std::optional<std::string> UserDefaults::lastWriteError() const {
    std::lock_guard lock(mutex_);
    return impl_->writeError;
}

} // namespace kelvora
