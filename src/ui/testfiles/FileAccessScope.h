#pragma once

#include <filesystem>

namespace kelvora::ui {

// Access to a dropped file outside the application's own folders, started when a drop is taken
// and ended when the file is given up. Desktop Linux grants every file the user can read, so
// the application's scope does nothing; tests record the calls.
class FileAccessScope {
public:
    virtual ~FileAccessScope() = default;
    // True when access was started (and must be ended with `end`).
    virtual bool begin(const std::filesystem::path& item) = 0;
    virtual void end(const std::filesystem::path& item) = 0;
};

class UnrestrictedFileAccess final : public FileAccessScope {
public:
    bool begin(const std::filesystem::path&) override { return true; }
    void end(const std::filesystem::path&) override {}
    static UnrestrictedFileAccess& shared();
};

} // namespace kelvora::ui
