/*
 * Small helpers that normalise a chosen build's path and extension and turn a caught exception
 * into text.
 */
#include "ui/testfiles/BuildFileNames.h"

#include "support/Text.h"

namespace kelvora::ui::buildfile {

std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& item) {
    // With a trailing slash, filename() would be empty. The root "/" is left whole.
    std::string text = item.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return std::filesystem::path(text);
}

std::string lowerExtension(const std::filesystem::path& item) {
    std::string ext = item.extension().string();
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    return text::lowercased(ext);
}

// Needs a non-null pointer, since rethrowing a null one is undefined.
std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error.";
    }
}

} // namespace kelvora::ui::buildfile
