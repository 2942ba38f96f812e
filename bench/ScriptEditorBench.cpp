// The script editor over a 500-step script with 20 preset groups of 5 steps, offscreen:
//   Open       the editor built over the script, shown and laid out
//   GroupMove  one group dropped before the first row, with the list's update and relayout
//   Keystroke  one key typed in an expanded card's field, with the header's summary and
//              invalid count following (the field alternates between empty and one letter,
//              so every key turns one step from invalid to valid or back)
// Each prints its mean time per operation beside its target ("ms" and "target_ms") and
// "met" or "NOT met" in its label. Pin measurements to free cores: taskset -c 0-1.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <benchmark/benchmark.h>

#include "domain/script/ScriptStep.h"
#include "support/Uuid.h"
#include "ui/base/Icons.h"
#include "ui/base/Theme.h"
#include "ui/base/WorkExecutor.h"
#include "ui/scripteditor/ScriptStepView.h"
#include "ui/scripteditor/TestScriptEditorModel.h"
#include "ui/scripteditor/TestScriptEditorView.h"

namespace {

using namespace kelvora;
using namespace kelvora::ui;
using Clock = std::chrono::steady_clock;

constexpr int totalSteps = 500;
constexpr int groupCount = 20;
constexpr int groupSize = 5;

// Label searches with their text, so every step starts valid; each block of 25 ends in a group.
std::vector<ScriptStep> benchScript() {
    std::vector<ScriptStep> steps;
    const int block = totalSteps / groupCount;
    for (int g = 0; g < groupCount; ++g) {
        const Uuid group = Uuid::generate();
        for (int i = 0; i < block; ++i) {
            ScriptStep step(BrickType::findLabel, static_cast<std::int64_t>(steps.size()));
            step.targetText = "Label " + std::to_string(steps.size());
            const int inGroup = i - (block - groupSize);
            if (inGroup >= 0) {
                step.presetGroupId = group;
                if (inGroup == 0) step.presetGroupName = "Group " + std::to_string(g);
            }
            steps.push_back(std::move(step));
        }
    }
    return steps;
}

// The script, its model and (once opened) its view.
struct Editor {
    std::vector<ScriptStep> script = benchScript();
    InlineExecutor executor;
    TestScriptEditorModel model{{[this] { return script; }, [this](std::vector<ScriptStep> s) { script = std::move(s); }},
                                nullptr, executor};
    std::unique_ptr<TestScriptEditorView> view;

    void open() {
        view = std::make_unique<TestScriptEditorView>(model, nullptr);
        view->resize(1100, 760);
        view->show();
        QCoreApplication::processEvents();
    }
};

void report(benchmark::State& state, double totalSeconds, double targetMs) {
    const double ms = totalSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["target_ms"] = targetMs;
    state.SetLabel(ms <= targetMs ? "met" : "NOT met");
}

void BM_Open(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        Editor editor;
        const auto start = Clock::now();
        editor.open();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        total += seconds;
        state.SetIterationTime(seconds);
    }
    report(state, total, 400);
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_GroupMove(benchmark::State& state) {
    Editor editor;
    editor.open();
    double total = 0;
    for (auto _ : state) {
        // The last group's payload, dropped on the first row: the list cycles through the groups.
        const auto cards = editor.model.groupCards();
        QMimeData data;
        data.setText(QString::fromStdString(cards.back().id.toString()));
        QWidget* first = editor.view->listWidgets().front();
        const QPoint at = first->mapTo(editor.view->column(), first->rect().center());
        const auto start = Clock::now();
        const bool moved = editor.view->drop(data, at);
        QCoreApplication::processEvents();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!moved) throw std::runtime_error("the group was not moved");
        total += seconds;
        state.SetIterationTime(seconds);
    }
    report(state, total, 40);
}
BENCHMARK(BM_GroupMove)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

void BM_Keystroke(benchmark::State& state) {
    Editor editor;
    // The step whose field is typed in starts with no text, so it is the one invalid step.
    const int typed = 1;
    editor.script[typed].targetText.reset();
    editor.model.refresh();
    editor.open();
    ScriptStepView* card = editor.view->cardOf(editor.script[typed].id);
    card->setExpanded(true);
    QCoreApplication::processEvents();
    auto* field = card->findChild<QLineEdit*>(QStringLiteral("targetText"));
    auto* validity = editor.view->findChild<QLabel*>(QStringLiteral("editor.validity"));
    if (!field || !validity) throw std::runtime_error("no field or summary");
    double total = 0;
    bool empty = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (empty) QTest::keyClick(field, Qt::Key_A);
        else QTest::keyClick(field, Qt::Key_Backspace);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        empty = !empty;
        if (validity->text() != (empty ? QStringLiteral("1 invalid") : QStringLiteral("All valid")))
            throw std::runtime_error("the summary did not follow the keystroke");
        total += seconds;
        state.SetIterationTime(seconds);
    }
    report(state, total, 8);
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("KELVORA_THEME")) qputenv("KELVORA_THEME", "light");
    QApplication application(argc, argv);
    Theme::apply(application);
    Icons::install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
