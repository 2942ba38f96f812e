#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// The string tables of the script model's user-facing texts: the brick texts and the
// application's default table. The English text is the key.
enum class StringTable { localizable, brickStrings };

// Looks user-facing texts of the script model up in the current locale. Without a
// translator, or when it has no entry, the English key is the text shown.
class ScriptStrings {
public:
    using Translator = std::function<std::optional<std::string>(StringTable table, std::string_view key)>;

    // Installed once by the user interface; an empty function removes it.
    static void setTranslator(Translator translator);
    static std::string lookup(StringTable table, std::string_view englishKey);
};

} // namespace kelvora
