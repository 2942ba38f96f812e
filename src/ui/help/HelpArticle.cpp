#include "ui/help/HelpArticle.h"

#include "support/Text.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

constexpr std::string_view helpTable = "HelpStrings";

struct SectionRow {
    HelpSection section;
    std::string_view raw;
    std::string_view titleKey;
    std::string_view symbol;
};

constexpr std::array sectionRows{
    SectionRow{HelpSection::gettingStarted, "gettingStarted", textKey("help.section.gettingStarted", "HelpStrings"), "star"},
    SectionRow{HelpSection::testCases, "testCases", textKey("help.section.testCases", "HelpStrings"), "list.bullet.rectangle"},
    SectionRow{HelpSection::scripts, "scripts", textKey("help.section.scripts", "HelpStrings"), "scroll"},
    SectionRow{HelpSection::bricks, "bricks", textKey("help.section.bricks", "HelpStrings"), "square.stack.3d.up"},
    SectionRow{HelpSection::presets, "presets", textKey("help.section.presets", "HelpStrings"), "tray.2"},
    SectionRow{HelpSection::sessions, "sessions", textKey("help.section.sessions", "HelpStrings"), "play.rectangle"},
    SectionRow{HelpSection::files, "files", textKey("help.section.files", "HelpStrings"), "doc"},
    SectionRow{HelpSection::claude, "claude", textKey("help.section.claude", "HelpStrings"), "sparkles"},
    SectionRow{HelpSection::settings, "settings", textKey("help.section.settings", "HelpStrings"), "gearshape"},
    SectionRow{HelpSection::shortcuts, "shortcuts", textKey("help.section.shortcuts", "HelpStrings"), "command"},
};

const SectionRow& sectionRow(HelpSection section) { return sectionRows[static_cast<std::size_t>(section)]; }

struct ArticleRow {
    std::string_view id;
    HelpSection section;
    std::string_view titleKey;
    std::string_view bodyKey;
};

constexpr std::array articleRows{
    ArticleRow{"getting-started-overview", HelpSection::gettingStarted, textKey("help.article.overview.title", "HelpStrings"),
               textKey("help.article.overview.body", "HelpStrings")},
    ArticleRow{"getting-started-first-test", HelpSection::gettingStarted, textKey("help.article.firstTest.title", "HelpStrings"),
               textKey("help.article.firstTest.body", "HelpStrings")},
    ArticleRow{"test-cases-create", HelpSection::testCases, textKey("help.article.createTestCase.title", "HelpStrings"),
               textKey("help.article.createTestCase.body", "HelpStrings")},
    ArticleRow{"test-cases-manage", HelpSection::testCases, textKey("help.article.manageTestCases.title", "HelpStrings"),
               textKey("help.article.manageTestCases.body", "HelpStrings")},
    ArticleRow{"scripts-editor", HelpSection::scripts, textKey("help.article.scriptEditor.title", "HelpStrings"),
               textKey("help.article.scriptEditor.body", "HelpStrings")},
    ArticleRow{"scripts-step-params", HelpSection::scripts, textKey("help.article.stepParameters.title", "HelpStrings"),
               textKey("help.article.stepParameters.body", "HelpStrings")},
    ArticleRow{"bricks-overview", HelpSection::bricks, textKey("help.article.bricksOverview.title", "HelpStrings"),
               textKey("help.article.bricksOverview.body", "HelpStrings")},
    ArticleRow{"bricks-categories", HelpSection::bricks, textKey("help.article.brickCategories.title", "HelpStrings"),
               textKey("help.article.brickCategories.body", "HelpStrings")},
    ArticleRow{"presets-overview", HelpSection::presets, textKey("help.article.presetsOverview.title", "HelpStrings"),
               textKey("help.article.presetsOverview.body", "HelpStrings")},
    ArticleRow{"presets-extract", HelpSection::presets, textKey("help.article.presetsExtract.title", "HelpStrings"),
               textKey("help.article.presetsExtract.body", "HelpStrings")},
    ArticleRow{"presets-in-script", HelpSection::presets, textKey("help.article.presetsInScript.title", "HelpStrings"),
               textKey("help.article.presetsInScript.body", "HelpStrings")},
    ArticleRow{"sessions-run", HelpSection::sessions, textKey("help.article.runSession.title", "HelpStrings"),
               textKey("help.article.runSession.body", "HelpStrings")},
    ArticleRow{"sessions-results", HelpSection::sessions, textKey("help.article.sessionResults.title", "HelpStrings"),
               textKey("help.article.sessionResults.body", "HelpStrings")},
    ArticleRow{"sessions-rerun", HelpSection::sessions, textKey("help.article.sessionRerun.title", "HelpStrings"),
               textKey("help.article.sessionRerun.body", "HelpStrings")},
    ArticleRow{"files-register", HelpSection::files, textKey("help.article.registerFile.title", "HelpStrings"),
               textKey("help.article.registerFile.body", "HelpStrings")},
    ArticleRow{"files-manage", HelpSection::files, textKey("help.article.manageFiles.title", "HelpStrings"),
               textKey("help.article.manageFiles.body", "HelpStrings")},
    ArticleRow{"claude-connector", HelpSection::claude, textKey("help.article.claudeConnector.title", "HelpStrings"),
               textKey("help.article.claudeConnector.body", "HelpStrings")},
    ArticleRow{"settings-general", HelpSection::settings, textKey("help.article.settingsGeneral.title", "HelpStrings"),
               textKey("help.article.settingsGeneral.body", "HelpStrings")},
    ArticleRow{"shortcuts-reference", HelpSection::shortcuts, textKey("help.article.shortcutsReference.title", "HelpStrings"),
               textKey("help.article.shortcutsReference.body", "HelpStrings")},
};

} // namespace

std::string_view rawValue(HelpSection section) { return sectionRow(section).raw; }

std::optional<HelpSection> helpSectionFromRaw(std::string_view raw) {
    for (const auto& row : sectionRows)
        if (row.raw == raw) return row.section;
    return std::nullopt;
}

std::string helpSectionTitle(HelpSection section) { return Texts::shared().lookup(sectionRow(section).titleKey, helpTable); }

std::string_view helpSectionSymbol(HelpSection section) { return sectionRow(section).symbol; }

std::vector<HelpArticle> HelpArticle::build() {
    const auto& texts = Texts::shared();
    std::vector<HelpArticle> articles;
    articles.reserve(articleRows.size());
    for (const auto& row : articleRows)
        articles.push_back({std::string(row.id), row.section, texts.lookup(row.titleKey, helpTable),
                            texts.lookup(row.bodyKey, helpTable)});
    return articles;
}

const std::vector<HelpArticle>& HelpArticle::all() {
    static const std::vector<HelpArticle> articles = build();
    return articles;
}

const std::vector<std::pair<HelpSection, std::vector<HelpArticle>>>& HelpArticle::grouped() {
    static const auto groups = [] {
        std::vector<std::pair<HelpSection, std::vector<HelpArticle>>> out;
        for (const auto section : allHelpSections) {
            std::vector<HelpArticle> members;
            for (const auto& article : all())
                if (article.section == section) members.push_back(article);
            if (!members.empty()) out.emplace_back(section, std::move(members));
        }
        return out;
    }();
    return groups;
}

std::vector<HelpArticle> HelpArticle::search(std::string_view query) {
    const auto trimmed = text::trimWhitespaceAndNewlines(query);
    if (trimmed.empty()) return all();
    const auto needle = text::lowercased(trimmed);
    std::vector<HelpArticle> out;
    for (const auto& article : all())
        if (text::lowercased(article.title).find(needle) != std::string::npos ||
            text::lowercased(article.body).find(needle) != std::string::npos)
            out.push_back(article);
    return out;
}

std::vector<HelpLine> helpBodyLines(std::string_view body) {
    std::vector<HelpLine> lines;
    for (const auto piece : text::split(body, '\n', false)) {
        const auto line = text::trimSpacesAndTabs(piece);
        if (line.empty())
            lines.push_back({HelpLine::Kind::gap, {}});
        else if (line.starts_with("## "))
            lines.push_back({HelpLine::Kind::heading, std::string(line.substr(3))});
        else if (line.starts_with("\u2022 "))
            lines.push_back({HelpLine::Kind::bullet, std::string(line.substr(std::string_view("\u2022 ").size()))});
        else
            lines.push_back({HelpLine::Kind::plain, std::string(line)});
    }
    return lines;
}

} // namespace kelvora::ui
