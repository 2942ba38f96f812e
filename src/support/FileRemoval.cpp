/*
 * Reports a failed removal as a code; a missing path is no error.
 */
#include "support/FileRemoval.h"

namespace kelvora {

std::error_code removeItem(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error;
}

} // namespace kelvora
