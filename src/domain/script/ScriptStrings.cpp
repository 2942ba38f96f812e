#include "domain/script/ScriptStrings.h"

#include <memory>
#include <mutex>

namespace kelvora {

namespace {
std::mutex translatorMutex;
std::shared_ptr<const ScriptStrings::Translator> currentTranslator;
} // namespace

void ScriptStrings::setTranslator(Translator translator) {
    auto next = translator ? std::make_shared<const Translator>(std::move(translator)) : nullptr;
    std::lock_guard lock(translatorMutex);
    currentTranslator = std::move(next);
}

std::string ScriptStrings::lookup(StringTable table, std::string_view englishKey) {
    std::shared_ptr<const Translator> translator;
    {
        std::lock_guard lock(translatorMutex);
        translator = currentTranslator;
    }
    if (translator) {
        if (auto text = (*translator)(table, englishKey)) return *text;
    }
    return std::string(englishKey);
}

} // namespace kelvora
