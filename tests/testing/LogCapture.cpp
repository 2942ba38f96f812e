#include "testing/LogCapture.h"

#include <fstream>

#include "testing/AppLog.h"

namespace kelvora::testing {

LogCapture::LogCapture() : file_(currentAppLogFile()) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    offset_ = ec ? 0 : size;
}

std::vector<std::string> LogCapture::lines() const {
    std::ifstream in(file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset_));
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        // "[timestamp] [LEVEL] [Category] message"
        const auto first = line.find("] [");
        if (first == std::string::npos) continue;
        const auto levelEnd = line.find("] [", first + 3);
        if (levelEnd == std::string::npos) continue;
        const auto catEnd = line.find("] ", levelEnd + 3);
        if (catEnd == std::string::npos) continue;
        // The memory monitor writes on its own schedule; no test here is about it.
        if (line.compare(levelEnd + 3, 7, "Memory]") == 0) continue;
        out.push_back(line.substr(first + 3, levelEnd - first - 3) + " [" +
                      line.substr(levelEnd + 3, catEnd - levelEnd - 3) + "] " + line.substr(catEnd + 2));
    }
    return out;
}

std::vector<std::string> LogCapture::messages(const std::string& level, const std::string& category) const {
    const std::string prefix = level + " [" + category + "] ";
    std::vector<std::string> out;
    for (const auto& l : lines())
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
}

bool LogCapture::contains(const std::string& level, const std::string& category, const std::string& message) const {
    for (const auto& m : messages(level, category))
        if (m == message) return true;
    return false;
}

std::string LogCapture::dump() const {
    std::string out;
    for (const auto& l : lines()) out += l + "\n";
    return out;
}

bool LogCapture::mentions(const std::string& category, const std::string& part) const {
    const std::string tag = " [" + category + "] ";
    for (const auto& l : lines())
        if (l.find(tag) != std::string::npos && l.find(part) != std::string::npos) return true;
    return false;
}

} // namespace kelvora::testing
