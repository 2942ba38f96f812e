#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "logs/RunText.h"

namespace kelvora {
class RunTextBundleCache;
}

namespace kelvora::ui {

// The screens' texts: one lookup per catalogue table in the interface language chosen at
// start, then English, then the key itself; "%@" and "%lld" filled in order. The catalogues
// and their lookup are the run texts' own ("<lang>.lproj/<Table>.json" in the resources
// folder); the English ones ship with the build from src/ui/texts. A key is either the
// English text itself or a dotted name ("applications.empty.title") whose English lives in
// the English catalogue.
class Texts {
public:
    static constexpr std::string_view localizable = "Localizable";
    static constexpr std::string_view setupStrings = "SetupStrings";

    explicit Texts(std::string language, const RunTextBundleCache& bundles);

    // The instance the screens use; English over the shared catalogues until configured.
    static const Texts& shared();
    // Chooses the interface language for the rest of the process (called once at start).
    static void configureShared(std::string language);

    std::string lookup(std::string_view key, std::string_view table = localizable,
                       const std::vector<RunTextArg>& args = {}) const;
    QString text(std::string_view key, std::string_view table = localizable,
                 const std::vector<RunTextArg>& args = {}) const;

    const std::string& language() const { return language_; }

private:
    std::string language_;
    const RunTextBundleCache& bundles_;
};

// Marks a catalogue key kept aside for a later lookup (in a table of states, say), so that the
// check that every dotted key has an English entry (tests/ui/check_texts.py) finds it; `table`
// names its table for that check. Keys passed straight to `localized`, `lookup` or `text` are
// found without it. The English catalogues are src/ui/texts/en.lproj/<Table>.json.
constexpr std::string_view textKey(std::string_view key, std::string_view table = Texts::localizable) {
    static_cast<void>(table);
    return key;
}

// Shorthand of the screens: the shared lookup in "Localizable", whose keys are English texts.
QString localized(std::string_view key, const std::vector<RunTextArg>& args = {});
QString localized(std::string_view key, std::string_view table, const std::vector<RunTextArg>& args = {});
// User text (a name, an address) made fit for a button or menu entry, where "&" would mark
// the next letter as a mnemonic and vanish: each "&" doubled.
QString escapedMnemonic(QString text);

// A count with its word: `key` holds "%lld" ("%lld steps"); for one, the catalogue's entry
// "<key>#one" ("%lld step") is used where it has one.
QString localizedCount(std::string_view key, std::int64_t count);
// The same with the text's own arguments, `count` among them; its "#one" entry is taken when `count` is 1.
QString localizedCount(std::string_view key, std::int64_t count, const std::vector<RunTextArg>& args);

} // namespace kelvora::ui
