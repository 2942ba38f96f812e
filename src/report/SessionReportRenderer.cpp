/*
 * The whole report page is assembled here as one HTML string with its style sheet embedded. The
 * log rows, step rows and failure card are rendered first; the page is then appended strictly in
 * document order, from the head to the footer, so tags opened by one append are often closed by a
 * later one. Session texts such as names are escaped as they are added, while finished fragments
 * go in as markup. Dates, language and version come from the resolved environment.
 */
#include "report/SessionReportRenderer.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "report/ReportFragments.h"
#include "report/ReportHtml.h"
#include "support/DateFormatter.h"

namespace kelvora {

namespace {

constexpr std::string_view kDash = "—";

// Only an absent value becomes a dash; a present but empty string gives an empty cell.
std::string escapedOrDash(const std::optional<std::string>& value) {
    return value ? htmlEscape(*value) : std::string(kDash);
}

// Zero is printed as 0, since the test is for presence and not for the value.
std::string numberOrDash(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string(kDash);
}

// Item 11 of the document: the device-log buttons, the note on the relative path and the
// footer's opening. Kept byte for byte.
constexpr std::string_view kDeviceLogButtons =
    "</code>\n"
    "        <button onclick=\"window.open(encodeURIComponent(document.getElementById('avdLogPath').textContent))\">Open</button>\n"
    "        <button onclick=\"navigator.clipboard.writeText(decodeURIComponent(new URL(encodeURIComponent(document.getElementById('avdLogPath').textContent),window.location.href).pathname)).then(function(){var b=event.target;b.textContent='Copied!';setTimeout(function(){b.textContent='Copy Path'},1500)})\">Copy Path</button>\n"
    "    </div>\n"
    "    <!-- EXP (2026-06-11): avdLogPath — имя файла РЯДОМ с report.html,\n"
    "         не абсолютный путь. Open открывает относительно расположения\n"
    "         отчёта (работает в temp-папке, в распакованном zip, после\n"
    "         импорта); Copy Path резолвит абсолютный путь в момент клика. -->\n"
    "</div>\n"
    "\n"
    "<p style=\"text-align:center; color:var(--muted); font-size:0.75rem; margin-top:2rem;\">\n"
    "    Kelvora ";

} // namespace

// The string is built on the first call, and later calls return a reference to the same object.
// Class names are a contract with the markup: "verdict-headline", "meta-grid" and "avd-log-path"
// are written out further down, so a rename has to be made on both sides. Colours defined in the
// first rule are also used by inline styles in the page, such as the muted colour of the footer
// and of the empty log row.
const std::string& reportStyleSheet() {
    static const std::string sheet =
        ":root { --bg: #0f172a; --card: #1e293b; --border: #334155; --text: #e2e8f0; --muted: #94a3b8; --accent: #3b82f6; }\n"
        "* { margin: 0; padding: 0; box-sizing: border-box; }\n"
        "body { font-family: -apple-system, BlinkMacSystemFont, 'SF Pro', 'Helvetica Neue', sans-serif; background: var(--bg); color: var(--text); padding: 2rem; line-height: 1.6; }\n"
        ".container { max-width: 960px; margin: 0 auto; }\n"
        "h1 { font-size: 1.6rem; margin-bottom: 0.25rem; }\n"
        "h2 { font-size: 1.15rem; color: var(--accent); margin: 2rem 0 0.75rem; border-bottom: 1px solid var(--border); padding-bottom: 0.4rem; }\n"
        "h3 { font-size: 0.95rem; color: var(--muted); margin: 1rem 0 0.4rem; }\n"
        ".subtitle { color: var(--muted); font-size: 0.85rem; margin-bottom: 1rem; }\n"
        ".verdict-headline { font-size: 1.05rem; font-weight: 600; margin-bottom: 1.5rem; color: #fca5a5; }\n"
        ".verdict-headline.stopped { color: #fcd34d; }\n"
        ".failure-card.stopped-card { border-color: #f59e0b; }\n"
        ".badge { display: inline-block; padding: 0.2rem 0.7rem; border-radius: 9999px; font-size: 0.75rem; font-weight: 600; color: #fff; }\n"
        ".card { background: var(--card); border: 1px solid var(--border); border-radius: 0.75rem; padding: 1.25rem; margin-bottom: 1rem; }\n"
        ".failure-card { border-color: #ef4444; }\n"
        ".failure-headline { font-size: 1rem; font-weight: 600; }\n"
        ".failure-message { color: #fca5a5; margin: 0.35rem 0 0.5rem; }\n"
        ".failure-frames { display: flex; flex-wrap: wrap; gap: 1rem; margin: 0.75rem 0; }\n"
        ".failure-frames img { max-width: 420px; border-radius: 0.5rem; border: 1px solid var(--border); }\n"
        ".failure-frames figcaption { color: var(--muted); font-size: 0.72rem; margin-top: 0.25rem; }\n"
        ".failure-jump { font-size: 0.75rem; margin-left: 0.35rem; }\n"
        ".logcat-note { color: #fde68a; font-size: 0.8rem; margin-bottom: 0.35rem; }\n"
        "pre.logcat { background: #0b1220; border: 1px solid var(--border); border-radius: 0.5rem; padding: 0.75rem; overflow-x: auto; font-family: 'SF Mono', Menlo, monospace; font-size: 0.72rem; line-height: 1.45; color: var(--muted); white-space: pre; }\n"
        ".meta-grid { display: grid; grid-template-columns: 1fr 1fr; gap: 0.5rem 2rem; }\n"
        ".meta-grid dt { color: var(--muted); font-size: 0.8rem; }\n"
        ".meta-grid dd { font-size: 0.9rem; margin-bottom: 0.5rem; }\n"
        "table.log, table.steps { width: 100%; border-collapse: collapse; font-size: 0.82rem; }\n"
        "table.log th, table.log td, table.steps th, table.steps td { text-align: left; padding: 0.35rem 0.6rem; border-bottom: 1px solid var(--border); vertical-align: top; }\n"
        "table.log th, table.steps th { color: var(--muted); font-weight: 500; position: sticky; top: 0; background: var(--card); }\n"
        ".ts { white-space: nowrap; color: var(--muted); font-family: 'SF Mono', Menlo, monospace; font-size: 0.78rem; }\n"
        ".log-error td { color: #fca5a5; }\n"
        ".log-warn td { color: #fde68a; }\n"
        ".log-success td { color: #86efac; }\n"
        ".step-failed td { background: rgba(239, 68, 68, 0.10); }\n"
        ".step-skipped td { color: #fde68a; }\n"
        ".step-stopped td { color: #94a3b8; background: rgba(245, 158, 11, 0.08); }\n"
        ".step-notreached td { color: #64748b; }\n"
        ".thumbs { display: flex; flex-wrap: wrap; gap: 0.4rem; }\n"
        ".thumb { margin: 0; }\n"
        ".thumb img { max-height: 96px; border-radius: 0.35rem; border: 1px solid var(--border); cursor: pointer; }\n"
        ".thumb img:hover { opacity: 0.8; }\n"
        ".thumb figcaption { color: var(--muted); font-size: 0.7rem; max-width: 160px; }\n"
        "/* Rows of a direct assistant command get only a tint and a bar at their left edge: the severity\n"
        "   classes keep the text colour (a row may be log-mcp and log-warn at once), and the bar is an\n"
        "   inset shadow rather than a border so rows keep their height and the timestamps stay aligned. */\n"
        ".log-mcp td { background: rgba(96, 165, 250, 0.09); }\n"
        ".log-mcp td:first-child { box-shadow: inset 3px 0 0 #60a5fa; }\n"
        ".mcp-glyph { color: #60a5fa; margin-right: 0.15rem; }\n"
        ".inline-screenshot { margin: 0.75rem 0 0.5rem; }\n"
        ".inline-screenshot img { max-width: 420px; border-radius: 0.5rem; border: 1px solid var(--border); cursor: pointer; transition: opacity 0.15s; }\n"
        ".inline-screenshot img:hover { opacity: 0.8; }\n"
        ".analysis-line { margin: 0.15rem 0; font-size: 0.82rem; color: var(--text); line-height: 1.5; }\n"
        ".analysis-label { display: inline-block; background: var(--border); color: var(--accent); font-size: 0.72rem; font-weight: 600; padding: 0.1rem 0.4rem; border-radius: 0.25rem; margin-right: 0.3rem; font-family: 'SF Mono', Menlo, monospace; }\n"
        "a { color: var(--accent); text-decoration: none; }\n"
        "a:hover { text-decoration: underline; }\n"
        "summary { cursor: pointer; color: var(--accent); font-size: 1.15rem; }\n"
        ".log-link { margin-top: 0.75rem; font-size: 0.85rem; }\n"
        ".avd-log-path { display: flex; align-items: center; gap: 0.5rem; margin-top: 0.75rem; padding: 0.5rem 0.75rem; background: var(--card); border: 1px solid var(--border); border-radius: 0.4rem; font-size: 0.8rem; }\n"
        ".avd-log-path code { flex: 1; word-break: break-all; color: var(--muted); font-family: 'SF Mono', Menlo, monospace; user-select: all; }\n"
        ".avd-log-path button { flex-shrink: 0; padding: 0.25rem 0.6rem; background: var(--accent); color: #fff; border: none; border-radius: 0.3rem; cursor: pointer; font-size: 0.75rem; }\n"
        ".avd-log-path button:hover { opacity: 0.85; }";
    return sheet;
}

// Both sides are needed: 1080 and 2400 give "1080 × 2400", while a single known side gives the
// dash.
std::string reportScreenText(const TestSession& session) {
    if (!session.avdScreenWidth || !session.avdScreenHeight) return std::string(kDash);
    return fmt::format("{} × {}", *session.avdScreenWidth, *session.avdScreenHeight);
}

// Builds the rows for one of two platforms and then writes them all in the same loop. The values
// are put into the markup unchanged there, so each row has to escape its own text when it is
// created, as escapedOrDash does.
std::string renderDeviceCard(const TestSession& session) {
    // Each row: the label with the blanks that align its value, then the value.
    using Row = std::pair<std::string_view, std::string>;
    // Anything other than iOS gets the Android rows.
    const bool iOS = session.platform() == Platform::iOS;
    std::vector<Row> rows;
    if (iOS) {
        // A label brings its own closing dt tag and is filled with blanks to 20 characters, so
        // "Runtime ID" with its tag takes 15 and gets 5 blanks. The loop below writes only the
        // opening tag; a new label without the closing one would break the list. The labels are
        // views of literals, so they stay valid for as long as the rows are used.
        rows = {{"Simulator</dt>      ", escapedOrDash(session.simulatorName)},
                {"Runtime</dt>        ", escapedOrDash(session.simulatorRuntimeVersion)},
                {"Runtime ID</dt>     ", escapedOrDash(session.simulatorRuntimeIdentifier)},
                {"Device Type</dt>    ", escapedOrDash(session.simulatorDeviceTypeIdentifier)},
                {"UDID</dt>           ", escapedOrDash(session.simulatorUdid)}};
    } else {
        rows = {{"AVD Name</dt>       ", escapedOrDash(session.avdName)},
                {"Display Name</dt>   ", escapedOrDash(session.avdDisplayName)},
                {"API Level</dt>      ", escapedOrDash(session.avdApiLevel)},
                {"Android Version</dt>", escapedOrDash(session.avdAndroidVersion)},
                {"Screen</dt>         ", reportScreenText(session)},
                {"Density (DPI)</dt>  ", numberOrDash(session.avdDensity)},
                {"ABI / Arch</dt>     ", escapedOrDash(session.avdAbi)}};
    }
    // Added after the branch because both platforms show it, always as the last row.
    rows.emplace_back("Wipe Data</dt>      ", session.wipeData ? "Yes" : "No");

    std::string out = "<div class=\"card\">\n    <h2 style=\"margin-top:0;\">";
    out += iOS ? "Device" : "AVD Configuration";
    out += "</h2>\n    <dl class=\"meta-grid\">";
    for (const auto& [label, value] : rows) {
        out += "\n        <dt>";
        out += label;
        out += "<dd>" + value + "</dd>";
    }
    out += "\n    </dl>\n</div>";
    return out;
}

std::string renderSessionReportHTML(const ReportContext& context, const ReportEnvironment& environment) {
    // Everything below reads this resolved copy and not the parameter. env.clock and
    // env.versionText are dereferenced without a check, so resolved() has to fill both.
    const ReportEnvironment env = environment.resolved();
    const TestSession& session = context.session;
    // The badge's views refer to literals, so they remain valid until the end of the function.
    const auto badge = context.verdict.badge();
    // One formatter serves the created, started, generated and finished times, which keeps them in
    // the same zone and format and so comparable by eye.
    const DateFormatter dates("yyyy-MM-dd HH:mm:ss", env.timeZoneId, env.locale);
    // Built once here and handed to renderStepRows, which takes the analyses in this indexed form.
    const auto analyses = indexAnalyses(context.screenshotAnalyses);

    // The large fragments are rendered before the page is begun so that their sizes are known for
    // the reservation below.
    const std::string logRows = renderLogRows(context.logEntries, context.imageFileNames, env.locale);
    const std::string stepRows = renderStepRows(context.runModel.steps, analyses);
    const std::string failureCard =
        renderFailureCard(context.verdict, context.runModel.steps, context.logcatExcerpt);
    const std::string created = dates.format(session.createdAt);
    const std::string started = session.startedAt ? dates.format(*session.startedAt) : std::string(kDash);

    std::string out;
    // Sets aside 16384 bytes for the rest of the page: with 200,000 bytes of log rows, 50,000 of
    // step rows and no failure card, that is 266,384. The figure only spares reallocations; a
    // longer page still grows as needed.
    out.reserve(16384 + logRows.size() + stepRows.size() + failureCard.size());
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n<meta name=\"viewport\" "
           "content=\"width=device-width, initial-scale=1.0\">\n<title>Test Session Report — ";
    appendHtmlEscaped(out, session.applicationName);
    out += " · ";
    // The test file's name stands in when the session has no test case name.
    appendHtmlEscaped(out, session.testCaseName ? *session.testCaseName : session.fileName);
    // HTML does not decode entities inside a style element, so the sheet is inserted without
    // escaping.
    out += "</title>\n<style>\n" + reportStyleSheet() +
           "\n</style>\n</head>\n<body>\n<div class=\"container\">\n\n<h1>";
    out += badge.glyph;
    out += ' ';
    // The run model is passed along because the heading of an interrupted run names the last step
    // reached.
    appendHtmlEscaped(out, context.verdict.summaryLine(context.runModel));
    // The generation time is asked of env's clock, so a clock that returns a fixed time makes this
    // line repeatable.
    out += "</h1>\n<p class=\"subtitle\">Test Session Report · Generated " + dates.format(env.clock->now());
    if (context.finishedAt) out += " · Finished " + dates.format(*context.finishedAt);
    out += "</p>\n";
    // Only failed and stopped verdicts have a headline; for the other kinds the paragraph is left
    // out entirely.
    if (const auto headline = context.verdict.headline()) {
        out += "<p class=\"verdict-headline";
        // The leading blank makes this a second class on the same element, which changes the
        // headline from the red tone to the amber one.
        if (context.verdict.kind == ReportVerdict::Kind::stopped) out += " stopped";
        out += "\">" + htmlEscape(*headline) + "</p>";
    }
    out += "\n\n" + failureCard + "\n\n" + renderStepsCard(context.runModel, stepRows);

    out += "\n\n<div class=\"card\">\n    <h2 style=\"margin-top:0;\">Session Info</h2>\n    <dl class=\"meta-grid\">\n"
           "        <dt>Session ID</dt>    <dd>" +
           session.id.toString();
    out += "</dd>\n        <dt>Verdict</dt>       <dd><span class=\"badge\" style=\"background:";
    // The colour is one of the literals from ReportVerdict::badge and lands inside a style
    // attribute, so it must stay a plain CSS colour.
    out += badge.colour;
    out += "\">";
    appendHtmlEscaped(out, badge.label);
    out += "</span></dd>\n        <dt>Status</dt>        <dd>";
    // The status name is the key for the translation, and the translated text is what gets
    // escaped. The labels around it are fixed English.
    appendHtmlEscaped(out, localizedAppText(displayName(session.status()), env.locale));
    out += "</dd>\n        <dt>Platform</dt>      <dd>" + htmlEscape(session.platformRaw);
    out += "</dd>\n        <dt>Application</dt>   <dd>" + htmlEscape(session.applicationName);
    out += "</dd>\n        <dt>Test File</dt>     <dd>" + htmlEscape(session.fileName);
    out += "</dd>\n        <dt>Test Case</dt>     <dd>" + escapedOrDash(session.testCaseName);
    out += "</dd>\n        <dt>Created</dt>       <dd>" + created;
    out += "</dd>\n        <dt>Started</dt>       <dd>" + started;
    out += "</dd>\n        <dt>Elapsed</dt>       <dd>" + context.elapsed;
    out += "</dd>\n    </dl>\n</div>\n\n";

    out += renderDeviceCard(session);

    out += "\n\n<div class=\"card\">\n    <details";
    // The log starts folded when there are step rows to read; without them it starts open, so the
    // page does not hide its only account of the events.
    if (context.runModel.steps.empty()) out += " open";
    out += ">\n    <summary>Execution Log</summary>\n    <table class=\"log\">\n        <thead><tr><th>Timestamp</th>"
           "<th>Event</th></tr></thead>\n        <tbody>\n        ";
    // An empty body would leave a bare table header, so a placeholder row takes its place. It
    // spans the two columns of the header above, and a further column would need a larger span.
    out += logRows.empty() ? "<tr><td colspan=\"2\" style=\"color:var(--muted)\">No log entries recorded.</td></tr>"
                           : logRows;
    out += "\n        </tbody>\n    </table>\n    </details>\n    <div class=\"avd-log-path\">\n        <span>📎 Full AVD "
           "Log:</span>\n        <code id=\"avdLogPath\">";
    // Nothing may be put between the opening code tag and the path, because the buttons' scripts
    // read the element's whole text and would encode added blanks into the address. The browser
    // undoes the HTML escaping before they read it. They then encode the name as a single
    // component, turning "log #1.log" into "log%20%231.log"; a slash would become "%2F", so this
    // has to be a bare file name and not a path with folders.
    appendHtmlEscaped(out, context.avdLogPath);
    // This block begins by closing the code element opened above and ends in the middle of the
    // footer's sentence, so the path must come right before it and the version right after it.
    out += kDeviceLogButtons;
    appendHtmlEscaped(out, *env.versionText);
    // Counts every image name passed in, including those without a step prefix, so the number can
    // be higher than that of the images in the step rows.
    out += " — session " + session.id.toString() + " — " + std::to_string(context.imageFileNames.size()) +
           " screenshot file(s)\n</p>\n\n</div>\n</body>\n</html>";
    return out;
}

} // namespace kelvora
