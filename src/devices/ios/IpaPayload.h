#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvora {

// What an .ipa archive holds under Payload/, found from its entry names in archive order
// (whether or not the archive lists the folders themselves). Each search is one pass that ends
// at its first match and keeps no list of children, so an archive of a million entries costs a
// million comparisons; the archive layer caps how many entries there are.
struct IpaPayload {
    bool hasFolder = false;               // some entry lies under "Payload/"
    bool hasFile = false;                 // an entry named "Payload" itself
    std::optional<std::string> firstApp;  // the first child named *.app (case-sensitive)

    static IpaPayload list(const std::vector<std::string>& entryNames);

    // The first entry whose path, split at "/" with empty pieces dropped, is exactly Payload,
    // <name>.app and Info.plist.
    static std::optional<std::size_t> findInfoPlist(const std::vector<std::string>& entryNames);
};

} // namespace kelvora
