#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/plist/PropertyListError.h"

namespace kelvora {

// What a property list from outside may be before it is parsed.
struct PropertyListLimits {
    std::size_t maxBytes = 8u << 20;
    // Dictionaries and arrays inside one another: the parser and every later walk of the tree
    // recurse once per level.
    std::size_t maxDepth = 64;
    // Values of the parsed tree. A binary list can refer to one object from many places, and
    // the parser copies it into each: a few hundred bytes could otherwise expand to billions.
    std::size_t maxValues = 1u << 20;
};

// A parsed property list, XML or binary (an Info.plist of a build). Property lists come
// from outside: every input passes the checks of PropertyListLimits before the parser sees it.
class PropertyList {
public:
    // Throws PropertyListError.
    static PropertyList parse(std::string_view bytes, const PropertyListLimits& limits = {});

    PropertyList(PropertyList&&) noexcept;
    PropertyList& operator=(PropertyList&&) noexcept;
    ~PropertyList();

    bool isDictionary() const;
    // The string under `key` of a top-level dictionary; none when the key is missing, its value
    // is not a string, or the list is not a dictionary.
    std::optional<std::string> dictionaryString(const char* key) const;

private:
    struct Free {
        void operator()(void* node) const;
    };
    explicit PropertyList(void* root);

    // The one place where input is refused before parsing.
    static void checkBeforeParse(std::string_view bytes, const PropertyListLimits& limits);

    std::unique_ptr<void, Free> root_;
};

} // namespace kelvora
