/*
 * Picks the language code for run texts: a language chosen in the settings wins, and without
 * settings the current interface language is used.
 */
#include "ui/shared/SessionViewLocale.h"

#include "config/AppSettings.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

std::string SessionViewLocale::locale() const {
    if (settings_ && settings_->appLanguage.get() != SupportedLanguage::system)
        return std::string(toRaw(settings_->appLanguage.get()));
    return Texts::shared().language();
}

} // namespace kelvora::ui
