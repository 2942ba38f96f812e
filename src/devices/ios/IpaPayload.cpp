#include "devices/ios/IpaPayload.h"

#include <array>
#include <string_view>

namespace kelvora {

IpaPayload IpaPayload::list(const std::vector<std::string>& entryNames) {
    IpaPayload payload;
    for (const auto& name : entryNames) {
        if (name == "Payload") payload.hasFile = true;
        if (!name.starts_with("Payload/")) continue;
        payload.hasFolder = true;
        const auto rest = std::string_view(name).substr(8);
        const auto child = rest.substr(0, rest.find('/'));
        if (child.ends_with(".app")) {
            payload.firstApp = std::string(child);
            break;
        }
    }
    return payload;
}

std::optional<std::size_t> IpaPayload::findInfoPlist(const std::vector<std::string>& entryNames) {
    for (std::size_t i = 0; i < entryNames.size(); ++i) {
        const std::string_view name = entryNames[i];
        std::array<std::string_view, 3> pieces;
        std::size_t count = 0;
        bool more = false;
        for (std::size_t start = 0; start <= name.size() && !more;) {
            const auto slash = name.find('/', start);
            const auto end = slash == std::string_view::npos ? name.size() : slash;
            if (end > start) {
                if (count == pieces.size()) more = true;
                else pieces[count++] = name.substr(start, end - start);
            }
            start = end + 1;
        }
        if (!more && count == 3 && pieces[0] == "Payload" && pieces[1].ends_with(".app") && pieces[2] == "Info.plist")
            return i;
    }
    return std::nullopt;
}

} // namespace kelvora
