/*
 * Turns a catalogue key into finished text through one process-wide instance, which the free
 * lookup functions share. A lookup first settles on a format, then fills in the arguments, and has
 * further fallbacks for when the filling fails. Configuring replaces the shared instance, so a
 * reference taken from it earlier must not be used afterwards.
 */
#include "ui/base/Texts.h"

#include <memory>

#include "logs/RunTextBundleCache.h"

namespace kelvora::ui {

namespace {

// A function-local static, built on first use, so the slot is ready whenever the first text is
// asked for, even during static initialization.
std::unique_ptr<Texts>& sharedSlot() {
    static std::unique_ptr<Texts> instance;
    return instance;
}

} // namespace

Texts::Texts(std::string language, const RunTextBundleCache& bundles)
    : language_(std::move(language)), bundles_(bundles) {}

const Texts& Texts::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<Texts>("en", RunTextBundleCache::shared());
    return *slot;
}

void Texts::configureShared(std::string language) {
    sharedSlot() = std::make_unique<Texts>(std::move(language), RunTextBundleCache::shared());
}

std::string Texts::lookup(std::string_view key, std::string_view table, const std::vector<RunTextArg>& args) const {
    std::string format;
    if (auto local = RunText::localizedFormat(key, table, language_, bundles_)) format = std::move(*local);
    else if (auto english = RunText::localizedFormat(key, table, "en", bundles_)) format = std::move(*english);
    else format = std::string(key);
    // Text with neither arguments nor placeholders is returned as it stands. A format with
    // placeholders still goes through the filling when no arguments came, so that the mismatch is
    // noticed there.
    if (args.empty() && RunText::placeholderCount(format) == 0) return format;
    if (auto filled = RunText::formatArguments(format, args, language_, bundles_)) return std::move(*filled);
    // A translation whose placeholders disagree with the arguments: try the English text.
    if (auto english = RunText::localizedFormat(key, table, "en", bundles_))
        if (auto filled = RunText::formatArguments(*english, args, language_, bundles_)) return std::move(*filled);
    // The key itself can serve as a format when it is English text, such as "%lld steps". If that
    // cannot be filled either, the raw key is returned, so a caller gets some text rather than an
    // error.
    if (auto filled = RunText::formatArguments(key, args, language_, bundles_)) return std::move(*filled);
    return std::string(key);
}

QString Texts::text(std::string_view key, std::string_view table, const std::vector<RunTextArg>& args) const {
    return QString::fromStdString(lookup(key, table, args));
}

QString localized(std::string_view key, const std::vector<RunTextArg>& args) {
    return Texts::shared().text(key, Texts::localizable, args);
}

QString localized(std::string_view key, std::string_view table, const std::vector<RunTextArg>& args) {
    return Texts::shared().text(key, table, args);
}

// Apply it once, to raw text: "A&B" becomes "A&&B", and a second pass would make that "A&&&&B".
QString escapedMnemonic(QString text) {
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

QString localizedCount(std::string_view key, std::int64_t count) { return localizedCount(key, count, {count}); }

// With a count of 1, "%lld steps" is first looked up as "%lld steps#one". If the answer still ends
// in "#one", no entry was found and the plain key is used; other counts, 0 included, go straight
// to the plain key.
QString localizedCount(std::string_view key, std::int64_t count, const std::vector<RunTextArg>& args) {
    if (count == 1) {
        // A catalogue without the entry answers with the key itself, marker and all.
        const QString one = Texts::shared().text(std::string(key) + "#one", Texts::localizable, args);
        if (!one.endsWith(QLatin1String("#one"))) return one;
    }
    return Texts::shared().text(key, Texts::localizable, args);
}

} // namespace kelvora::ui
