/*
 * Compares whole formatted strings for byte counts and dates in named locales, so separators, unit
 * names and month names are all pinned down.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "ui/base/Formatting.h"

namespace kelvora::ui {
namespace {

TEST(FormattingTest, ByteCountsUseDecimalUnitsInTheLocale) {
    // Units step by 1000: 1'500'000 / 1'000'000 gives 1.5, where a step of 1024 would give about
    // 1.4.
    EXPECT_EQ(formatByteCount(1'500'000, "en_US"), "1.5 MB");
    EXPECT_EQ(formatByteCount(2'100'000'000, "en_US"), "2.1 GB");
    EXPECT_EQ(formatByteCount(1'500'000, "de_DE"), "1,5 MB");
}

TEST(FormattingTest, DatesInTheLocaleStyles) {
    // 2026-03-05 14:07 UTC
    const TimePoint t = TimePoint{} + std::chrono::seconds(1772719620);
    EXPECT_EQ(formatDate(t, DateStyle::longStyle, false, "en_US", "UTC"), "March 5, 2026");
    EXPECT_EQ(formatDate(t, DateStyle::medium, false, "en_US", "UTC"), "Mar 5, 2026");
    EXPECT_EQ(formatDate(t, DateStyle::shortStyle, false, "en_US", "UTC"), "3/5/26");
    EXPECT_EQ(formatDate(t, DateStyle::longStyle, false, "de_DE", "UTC"), "5. März 2026");
    // Just the hour and minute are searched for, which leaves the text around them free to vary.
    EXPECT_NE(formatDate(t, DateStyle::shortStyle, true, "en_US", "UTC").toStdString().find("2:07"), std::string::npos);
    // Relative days name today.
    const auto now = std::chrono::system_clock::now();
    EXPECT_EQ(formatDate(now, DateStyle::relative, false, "en_US"), "Today");
}

} // namespace
} // namespace kelvora::ui
