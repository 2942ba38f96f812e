/*
 * Runs one log export at a time and tells the user how it ended. exportLogs works out the cutoff,
 * raises the exporting flag and hands the merge to the executor; the result comes back through the
 * poster to finish, which shows one alert. Both callbacks lower the flag first, so a new export is
 * possible after success and failure alike. The objects referenced in the dependencies are
 * borrowed and must outlive the model and its running work.
 */
#include "ui/shell/LogExportModel.h"

#include "domain/LocalCalendar.h"
#include "support/DateTime.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

// The table for this class's own texts; the "OK" buttons call localized directly, without naming
// it.
constexpr std::string_view kShellTable = "ShellStrings";

QString shellText(std::string_view key, const std::vector<RunTextArg>& args = {}) {
    return localized(key, kShellTable, args);
}

} // namespace

LogExportModel::LogExportModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), deps_(std::move(dependencies)) {}

void LogExportModel::setExporting(bool exporting) {
    // The signal goes out only on a real change, so listeners see true and false in turn.
    if (exporting_ == exporting) return;
    exporting_ = exporting;
    Q_EMIT exportingChanged(exporting);
}

QString LogExportModel::noRecordsMessage(const std::string& labelKey, int days, std::size_t skipped) {
    // Only the day-count label takes an argument; a text without a placeholder takes none.
    const QString label = labelKey.find("%lld") != std::string::npos ? shellText(labelKey, {days}) : shellText(labelKey);
    // The arguments fill the placeholders in order. For a day-count label with 7 days, the 7 goes
    // into the label, the finished label into %@, and the skipped count into %lld.
    return shellText("В логах не нашлось записей %@ (пропущено файлов вне периода: %lld). Попробуй более широкий "
                     "период или «Все логи».",
                     {label.toStdString(), static_cast<std::int64_t>(skipped)});
}

void LogExportModel::exportLogs(const LogExportPeriod& period) {
    // A request during a running export ends here, before it logs or changes anything.
    if (exporting_) return;
    // Computed once, so the logged cutoff is the one the merge uses. An empty cutoff is logged as
    // "nil" and passed on as it is.
    const auto cutoff = period.cutoff(deps_.clock.now(), LocalCalendar(deps_.timeZoneId));
    // Written before the merge, so the current file reaches the cutoff and joins the export.
    logger_.info("📂 Export Logs — period=" + period.name() + ", cutoff=" + (cutoff ? formatIso8601(*cutoff) : "nil"));
    setExporting(true);
    // The worker's lambda captures the exporter's address and the cutoff, not `this`, so the merge
    // does not touch the model's members. The period is copied for the result callback because the
    // caller's reference may be gone by then.
    backgroundCall(
        deps_.executor, poster_, generations_, "exportLogs",
        [exporter = &deps_.exporter, cutoff] { return exporter->exportMergedLog(cutoff, true); },
        [this, period](std::optional<MergedLogExport> result) {
            setExporting(false);
            finish(period, result);
        },
        [this](const WorkError& error) {
            setExporting(false);
            logger_.error("📂 Logs export failed: " + error.text());
        });
}

void LogExportModel::finish(const LogExportPeriod& period, const std::optional<MergedLogExport>& result) {
    // An empty result means the export folder could not be made; an export that merged nothing
    // still arrives as a value, without a merged file.
    if (!result) {
        logger_.error("📂 Failed to create temp folder for logs");
        deps_.presentAlert({ShellAlert::Style::warning, shellText("Не удалось подготовить папку для экспорта логов"),
                            shellText("Не получилось создать временную директорию. Проверь свободное место на диске и "
                                      "права доступа."),
                            {}},
                           {});
        return;
    }
    logger_.info("📂 Logs export: dir=" + result->folder.string() + " merged=" +
                 std::to_string(result->mergedSources.size()) + " skipped=" +
                 std::to_string(result->skippedOutOfRange.size()) + " failures=" + std::to_string(result->failures.size()));
    for (const auto& failure : result->failures)
        logger_.error("📂 merge failed: " + failure.file.filename().string() + " — " + failure.error);

    // Tested before the failures: a written file counts as success even when some sources failed.
    // If one of three sources fails, the user still gets the "done" alert, with that file's name
    // added to the text.
    if (result->mergedFileURL) {
        // Say where the file went: a file manager may not open (or may not exist) on this desktop.
        QString text = shellText("logs.export.written", {result->mergedFileURL->string()});
        if (!result->failures.empty()) {
            QStringList names;
            for (const auto& failure : result->failures) names << QString::fromStdString(failure.file.filename().string());
            text += "\n\n" + shellText("logs.export.partial", {names.join(", ").toStdString()});
        }
        // The button number follows the order of the labels: 0 shows the file, 1 is OK and does
        // nothing. The handler holds its own copy of the path, because the alert may be answered
        // after `result` is gone.
        deps_.presentAlert({ShellAlert::Style::informational, shellText("logs.export.done"), text,
                            {shellText("logs.export.showFolder"), localized("OK")}},
                           [revealer = &deps_.revealer, file = *result->mergedFileURL](int button) {
                               if (button == 0) revealer->reveal({file});
                           });
        return;
    }
    // Reached only without a merged file, so here the failures are the main message, one line per
    // source with its error.
    if (!result->failures.empty()) {
        QStringList lines;
        for (const auto& failure : result->failures)
            lines << "• " + QString::fromStdString(failure.file.filename().string()) + ": " +
                         QString::fromStdString(failure.error);
        const QString text = shellText("Папка экспорта: %@", {result->folder.string()}) + "\n\n" + lines.join("\n");
        // The folder exists even though the merge failed, so it can still be opened; again only
        // button 0 acts.
        deps_.presentAlert({ShellAlert::Style::warning, shellText("Логи не экспортированы"), text,
                            {shellText("Открыть папку всё равно"), localized("OK")}},
                           [revealer = &deps_.revealer, folder = result->folder](int button) {
                               if (button == 0) revealer->reveal({folder});
                           });
        return;
    }
    // Nothing was merged and nothing failed. A period with a label reports that no records matched
    // and how many files lay outside it; one without a label reports an empty log directory.
    const auto label = period.labelKey();
    const QString text = label ? noRecordsMessage(*label, period.days, result->skippedOutOfRange.size())
                               : shellText("Директория логов пуста: %@", {deps_.logsDirectory.string()});
    deps_.presentAlert({ShellAlert::Style::informational, shellText("Нет записей за выбранный период"), text, {}}, {});
}

} // namespace kelvora::ui
