/*
 * Stands in for the real toolchain checks, so that a test decides when a re-check ends and what it
 * reports. A refresh or an override change goes through `begin`, which raises the refreshing flag;
 * the test then sets `next` if it wants other rows and calls `finish`. Until that call `snapshot`
 * keeps returning the old `current`. Requests made through the interface are logged in `calls` in
 * the order they arrive, for tests to compare.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "preflight/ToolchainAvailability.h"

namespace kelvora::testing {

// A toolchain availability whose re-checks the test finishes: a re-check turns refreshing
// on and stays running until `finish`, which publishes `next` (or the current snapshot).
class FakeToolchainAvailability final : public ToolchainAvailability {
public:
    std::optional<ToolchainSnapshot> snapshot() const override { return current; }
    bool isRefreshing() const override { return refreshing; }
    void refreshIfStale() override {
        calls.push_back("refreshIfStale");
        if (stale) begin();
    }
    void refresh() override {
        calls.push_back("refresh");
        begin();
    }
    // Accepts an executable file as adb; refuses anything else.
    std::optional<ToolchainOverrideRejection> applyOverride(ToolchainCheckKind kind, const std::string& path) override {
        calls.push_back("apply " + path);
        // The request is logged before this check, so a refused path still shows in `calls`. A
        // refusal leaves `overrides`, `next` and the refreshing flag as they were. Kinds other
        // than adb are not checked.
        if (kind == ToolchainCheckKind::adb && ::access(path.c_str(), X_OK) != 0) return ToolchainOverrideRejection::notRunnable;
        overrides[kind] = path;
        // Edits a copy, so `current` shows the old row until `finish` publishes the new one. With
        // no snapshot yet the copy has no rows, and the loop changes nothing.
        auto rows = current.value_or(ToolchainSnapshot{});
        for (auto& row : rows.rows)
            if (row.kind == kind) {
                row.resolvedPath = path;
                row.pathSource = ToolchainPathSource::manualOverride();
                row.isOk = true;
            }
        next = rows;
        begin();
        return std::nullopt;
    }
    void clearOverride(ToolchainCheckKind kind) override {
        calls.push_back("clear " + std::string(toRaw(kind)));
        overrides.erase(kind);
        // Leaves `next` alone: unless a test sets it, `finish` announces the rows already shown.
        begin();
    }
    Connection observeSnapshot(std::function<void()> slot) override { return snapshotChanged.connect(std::move(slot)); }
    Connection observeRefreshing(std::function<void(bool)> slot) override { return refreshingChanged.connect(std::move(slot)); }

    void begin() {
        // A request during a running re-check joins it, so observers get a single `true` for both.
        if (refreshing) return;
        refreshing = true;
        refreshingChanged.emit(true);
    }
    void finish() {
        if (next) current = std::exchange(next, std::nullopt);
        // Emitted even when there are no new rows, and while `refreshing` is still true.
        snapshotChanged.emit();
        refreshing = false;
        refreshingChanged.emit(false);
    }

    // Every kind ok, with a path, except the failing ones.
    static ToolchainSnapshot rows(const std::vector<ToolchainCheckKind>& failing) {
        ToolchainSnapshot s;
        for (const auto kind : allToolchainCheckKinds) {
            ToolchainRow row;
            row.kind = kind;
            row.isOk = std::find(failing.begin(), failing.end(), kind) == failing.end();
            row.detail = row.isOk ? "found" : "not found";
            // These two remedies are set on passing rows too, just as adb keeps its path when it
            // is listed as failing.
            if (kind == ToolchainCheckKind::commandLineTools) row.remediation = PreflightRemediation::copyCommand("xcode-select --install");
            if (kind == ToolchainCheckKind::avds) row.remediation = PreflightRemediation::openApp("com.google.android.studio");
            if (kind == ToolchainCheckKind::adb) {
                row.resolvedPath = "/opt/sdk/platform-tools/adb";
                row.pathSource = ToolchainPathSource::derivedFromRoot();
            }
            s.rows.push_back(row);
        }
        return s;
    }

    std::optional<ToolchainSnapshot> current;
    std::optional<ToolchainSnapshot> next;
    bool refreshing = false;
    bool stale = true;
    std::map<ToolchainCheckKind, std::string> overrides;
    std::vector<std::string> calls;
    Signal<> snapshotChanged;
    Signal<bool> refreshingChanged;
};

} // namespace kelvora::testing
