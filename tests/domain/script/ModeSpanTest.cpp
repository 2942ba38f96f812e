/*
 * Builds small scripts, turns them into mode spans and checks the spans, their lanes and the cell
 * each row shows per lane. A span covers the steps from the one that sets a mode to the one that
 * ends it, both counted from 0 and inclusive. The first test compares whole span lists and the
 * lane order; the second takes spans from the same builder and reads them row by row. The script
 * helper changes its own steps and returns itself, so calls chain and a later call on the same
 * index overwrites the brick type.
 */
#include <gtest/gtest.h>

#include "domain/script/ModeSpan.h"
#include "domain/script/ScriptStep.h"

namespace kelvora {
namespace {

using BT = BrickType;
using K = ModeSpanKind;
using P = ModeSpanPosition;

// A script of `count` waits with the given mode steps placed in it.
struct Script {
    // Plain waits open no span, so an expected span can come only from a step placed later.
    // Indexes passed to the setters are not checked and must stay below the count.
    explicit Script(std::size_t count) : steps(count) {
        for (auto& s : steps) s.brickType = BT::wait;
    }
    Script& density(std::size_t i, const char* value) {
        steps[i].brickType = BT::setDensity;
        steps[i].densityDpi = value;
        return *this;
    }
    Script& size(std::size_t i, const char* w, const char* h) {
        steps[i].brickType = BT::setScreenSize;
        steps[i].screenWidth = w;
        steps[i].screenHeight = h;
        return *this;
    }
    // Passing no mode differs from passing off: the cases below show that an absent mode opens a
    // span, while off closes one.
    Script& permission(std::size_t i, std::optional<PermissionAutoMode> mode) {
        steps[i].brickType = BT::setPermissionAutoHandle;
        steps[i].permissionAutoMode = mode;
        return *this;
    }
    Script& reset(std::size_t i) {
        steps[i].brickType = BT::resetDeviceOverrides;
        return *this;
    }
    std::vector<ModeSpan> spans() const { return ModeSpan::spans(steps); }
    std::vector<ScriptStep> steps;
};

TEST(ModeSpanTest, SpanCases) {
    struct Case {
        const char* name;
        Script script;
        std::vector<ModeSpan> expected;
    };
    // Expected spans read kind, first step, last step, lane. A reset belongs to the span it
    // closes: density at 2 and reset at 5 give 2 to 5. A changed value does not: 420 at 1 and 300
    // at 4 give 1 to 3, then 4 to 5, both in lane 0 because a lane belongs to a kind.
    const std::vector<Case> cases{
        {"no steps", Script(0), {}},
        {"no mode bricks", Script(4), {}},
        {"density reset", Script(8).density(2, "420").density(5, " Reset "), {{K::density, 2, 5, 0}}},
        {"density changed", Script(6).density(1, "420").density(4, "300"), {{K::density, 1, 3, 0}, {K::density, 4, 5, 0}}},
        {"back to back", Script(6).density(3, "420").density(4, "300"), {{K::density, 3, 3, 0}, {K::density, 4, 5, 0}}},
        {"reset without span", Script(4).density(1, "reset"), {}},
        {"never reset", Script(10).density(1, "420"), {{K::density, 1, 9, 0}}},
        {"reset device overrides", Script(9).density(1, "420").size(3, "1280", "800").reset(6),
         {{K::density, 1, 6, 0}, {K::screenSize, 3, 6, 1}}},
        {"size half reset stays a setting", Script(5).size(1, "reset", "800").size(3, "reset", "reset"),
         {{K::screenSize, 1, 3, 0}}},
        {"unreadable value opens a span", Script(3).density(0, "abc"), {{K::density, 0, 2, 0}}},
        {"lanes by first start", Script(5).permission(0, PermissionAutoMode::allow).density(2, "420"),
         {{K::permissionAuto, 0, 4, 0}, {K::density, 2, 4, 1}}},
        {"absent permission mode arms", Script(9).permission(2, std::nullopt).permission(7, PermissionAutoMode::off),
         {{K::permissionAuto, 2, 7, 0}}},
        {"mode on the last step", Script(4).density(3, "420"), {{K::density, 3, 3, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.script.spans(), c.expected) << c.name;

    // Kinds with equal first starts keep the kind order.
    std::vector<ModeSpan> tied{{K::permissionAuto, 1, 2, 9}, {K::density, 1, 2, 9}};
    // The starting lanes of 9 are dummies that must be overwritten. Density takes lane 0 although
    // it stands second in the vector.
    ModeSpan::assignLanes(tied);
    EXPECT_EQ(tied[0].lane, 1);
    EXPECT_EQ(tied[1].lane, 0);
}

TEST(ModeSpanTest, LaneCellsOfRows) {
    // Gives density 2 to 5 in lane 0 and permission 4 to 7 in lane 1. The second has no reset, so
    // it runs to the last of the 8 steps.
    const auto spans = Script(8).density(2, "420").density(5, "reset").permission(4, PermissionAutoMode::allow).spans();
    ASSERT_EQ(ModeSpan::laneCount(spans), 2);
    auto cell = [&](std::int64_t row, std::size_t lane) { return ModeSpan::laneCells(row, spans, 2)[lane]; };
    EXPECT_EQ(cell(2, 0), (ModeLaneCell{K::density, P::start}));
    EXPECT_EQ(cell(3, 0), (ModeLaneCell{K::density, P::middle}));
    EXPECT_EQ(cell(5, 0), (ModeLaneCell{K::density, P::end}));
    EXPECT_FALSE(cell(6, 0).has_value());
    EXPECT_EQ(cell(4, 1), (ModeLaneCell{K::permissionAuto, P::start}));
    EXPECT_EQ(cell(7, 1), (ModeLaneCell{K::permissionAuto, P::end}));

    // A lane count below a span's lane leaves that span out.
    const auto narrow = ModeSpan::laneCells(4, spans, 1);
    // Asserted first because the next line indexes into the result.
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_EQ(narrow[0], (ModeLaneCell{K::density, P::middle}));

    const auto single = Script(4).density(3, "420").spans();
    // A span of one step is neither start nor end but has a position of its own.
    EXPECT_EQ(ModeSpan::laneCells(3, single, 1)[0], (ModeLaneCell{K::density, P::single}));
    EXPECT_EQ(ModeSpan::laneCount({}), 0);
    EXPECT_TRUE(ModeSpan::laneCells(0, {}, 0).empty());
}

} // namespace
} // namespace kelvora
