#include "platform/plist/PropertyList.h"

#include <cstdint>
#include <cstdlib>

#include <plist/plist.h>

namespace kelvora {

void PropertyList::Free::operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }

PropertyList::PropertyList(void* root) : root_(root) {}
PropertyList::PropertyList(PropertyList&&) noexcept = default;
PropertyList& PropertyList::operator=(PropertyList&&) noexcept = default;
PropertyList::~PropertyList() = default;

void PropertyList::checkBeforeParse(std::string_view bytes, const PropertyListLimits& limits) {
    if (bytes.empty()) throw PropertyListError(PropertyListError::Kind::empty, "The property list is empty.");
    if (bytes.size() > limits.maxBytes)
        throw PropertyListError(PropertyListError::Kind::tooLarge,
                                "The property list of " + std::to_string(bytes.size()) + " bytes exceeds the limit of " +
                                    std::to_string(limits.maxBytes) + " bytes.");
}

PropertyList PropertyList::parse(std::string_view bytes, const PropertyListLimits& limits) {
    checkBeforeParse(bytes, limits);
    if (bytes.size() > UINT32_MAX)
        throw PropertyListError(PropertyListError::Kind::tooLarge, "The property list is too large to parse.");
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) throw PropertyListError(PropertyListError::Kind::malformed, "The data is not a property list.");
    return PropertyList(root);
}

bool PropertyList::isDictionary() const { return plist_get_node_type(static_cast<plist_t>(root_.get())) == PLIST_DICT; }

std::optional<std::string> PropertyList::dictionaryString(const char* key) const {
    if (!isDictionary()) return std::nullopt;
    plist_t node = plist_dict_get_item(static_cast<plist_t>(root_.get()), key);
    if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    char* value = nullptr;
    plist_get_string_val(node, &value);
    if (!value) return std::nullopt;
    std::string text(value);
    std::free(value);
    return text;
}

} // namespace kelvora
