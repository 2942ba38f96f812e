#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::ui {

// The help's sections, in sidebar order.
enum class HelpSection { gettingStarted, testCases, scripts, bricks, presets, sessions, files, claude, settings, shortcuts };

inline constexpr std::array allHelpSections{
    HelpSection::gettingStarted, HelpSection::testCases, HelpSection::scripts, HelpSection::bricks,
    HelpSection::presets,        HelpSection::sessions,  HelpSection::files,   HelpSection::claude,
    HelpSection::settings,       HelpSection::shortcuts,
};

std::string_view rawValue(HelpSection section);
std::optional<HelpSection> helpSectionFromRaw(std::string_view raw);
// The section's title in the current interface language, looked up on every call.
std::string helpSectionTitle(HelpSection section);
// The symbol shown beside the title.
std::string_view helpSectionSymbol(HelpSection section);

// One built-in article; bodies carry the line markup of HelpMarkup.
struct HelpArticle {
    std::string id;
    HelpSection section = HelpSection::gettingStarted;
    std::string title;
    std::string body;

    // The nineteen articles in table order, built on first use.
    static const std::vector<HelpArticle>& all();
    // The non-empty sections in order with their articles, built on first use.
    static const std::vector<std::pair<HelpSection, std::vector<HelpArticle>>>& grouped();
    // Articles whose lower-cased title, else body, contains the trimmed lower-cased query
    // (literally, no accent folding), in table order; all of them for a blank query.
    static std::vector<HelpArticle> search(std::string_view query);
    // Builds the table from the catalogue (the shared one is built once from this).
    static std::vector<HelpArticle> build();

    friend bool operator==(const HelpArticle&, const HelpArticle&) = default;
};

// A body line as the reading pane draws it.
struct HelpLine {
    enum class Kind { gap, heading, bullet, plain };
    Kind kind = Kind::plain;
    std::string text;

    friend bool operator==(const HelpLine&, const HelpLine&) = default;
};

// Splits a body at line feeds and classifies each line after trimming spaces and tabs: empty
// a gap, "## " a heading, "• " a bullet, anything else plain.
std::vector<HelpLine> helpBodyLines(std::string_view body);

} // namespace kelvora::ui
