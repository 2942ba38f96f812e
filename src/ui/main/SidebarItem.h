/*
 * Names the main window's screens and gives each a fixed text, so that a screen can be written out
 * and found again by name. The sidebar also builds its rows' object names from these texts.
 */
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "support/RawEnum.h"

namespace kelvora::ui {

// The screens of the main window; the raw values are stored under "lastActiveScreen".
enum class SidebarItem {
    testSessions,
    testCases,
    testSuites,
    testPlans,
    applications,
    testFileInfos,
    presets,
    bricks,
    organizationSettings,
    claudeConnector,
};

} // namespace kelvora::ui

namespace kelvora {

template <>
struct RawEnumTraits<ui::SidebarItem> {
    // One pair per enumerator, ten in all. The text is what gets stored, so an enumerator can be
    // renamed or moved freely as long as its text stays the same.
    static constexpr std::array values{
        std::pair{ui::SidebarItem::testSessions, std::string_view("testSessions")},
        std::pair{ui::SidebarItem::testCases, std::string_view("testCases")},
        std::pair{ui::SidebarItem::testSuites, std::string_view("testSuites")},
        std::pair{ui::SidebarItem::testPlans, std::string_view("testPlans")},
        std::pair{ui::SidebarItem::applications, std::string_view("applications")},
        std::pair{ui::SidebarItem::testFileInfos, std::string_view("testFileInfos")},
        std::pair{ui::SidebarItem::presets, std::string_view("presets")},
        std::pair{ui::SidebarItem::bricks, std::string_view("bricks")},
        std::pair{ui::SidebarItem::organizationSettings, std::string_view("organizationSettings")},
        std::pair{ui::SidebarItem::claudeConnector, std::string_view("claudeConnector")},
    };
};

} // namespace kelvora
