// Feeds arbitrary bytes to the property-list layer with small limits. It may throw its own
// error type, nothing else. Whatever it accepts is parsed again by libplist directly and the
// tree walked here without recursion: deeper or larger than the limits means the count made
// before parsing missed what the parser builds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include <plist/plist.h>

#include "platform/plist/PropertyList.h"

namespace {

constexpr kelvora::PropertyListLimits kLimits{.maxBytes = 1 << 20, .maxDepth = 8, .maxValues = 4096};

// Container depth (a leaf is 0) and number of values, keys included.
std::pair<std::size_t, std::size_t> measure(plist_t root) {
    std::size_t deepest = 0;
    std::size_t values = 0;
    std::vector<std::pair<plist_t, std::size_t>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        ++values;
        const auto type = plist_get_node_type(node);
        if (type == PLIST_ARRAY) {
            if (depth + 1 > deepest) deepest = depth + 1;
            for (std::uint32_t i = 0; i < plist_array_get_size(node); ++i)
                pending.emplace_back(plist_array_get_item(node, i), depth + 1);
        } else if (type == PLIST_DICT) {
            if (depth + 1 > deepest) deepest = depth + 1;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                // Without the key: reading it asserts that it holds no NUL.
                plist_t value = nullptr;
                plist_dict_next_item(node, it, nullptr, &value);
                if (!value) break;
                ++values;
                pending.emplace_back(value, depth + 1);
            }
            std::free(it);
        }
    }
    return {deepest, values};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto plist = kelvora::PropertyList::parse(bytes, kLimits);
        (void)plist.dictionaryString("CFBundleExecutable");
    } catch (const kelvora::PropertyListError&) {
        return 0;
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) return 0;
    const auto [depth, values] = measure(root);
    plist_free(root);
    if (depth > kLimits.maxDepth) __builtin_trap();
    // XML has no shared objects: its values are bounded by its bytes, and only the binary
    // form is counted before parsing.
    if (bytes.starts_with("bplist") && values > kLimits.maxValues) __builtin_trap();
    return 0;
}
