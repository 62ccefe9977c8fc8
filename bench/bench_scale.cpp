// Showing effects of 100 KB to 100 MB, with many lines and on one line: the click
// on the effect until the code box has painted, the longest time the event loop
// was blocked, and the memory the shown effect holds. Time and memory per byte
// must stay flat across the sizes.
//
// Peak memory is the process's high-water mark, reset just before the click, so
// run one case per process for clean figures:
//   for c in $(moxia-bench --benchmark_list_tests --benchmark_filter=show/); do
//       moxia-bench --benchmark_filter="^$c\$"; done
#include "benchfixtures.h"

#include "browser/categories.h"
#include "browser/effectcodec.h"
#include "platform/combobox.h"
#include "platform/fake/fakeservices.h"
#include "platform/listbox.h"
#include "platform/textbox.h"
#include "shell/frmmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

namespace {

qint64 statusKb(const char* field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

// Sets the high-water mark back to the current resident size (Linux 4.0 and later).
void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

void BM_Show(benchmark::State& state)
{
    const qsizetype bytes = qsizetype(state.range(0)) * 1024;
    const bool oneLine = state.range(1) != 0;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/data/a001");
    if (!dir.isValid() || !QDir().mkpath(folder)) {
        state.SkipWithError("no fixture folder");
        return;
    }
    qsizetype characters = 0;
    qsizetype stored = 0;
    {
        QString source = bench::effectSource(bytes);
        if (oneLine)
            source.remove(QStringLiteral("\r\n")); // a minified script
        characters = source.size();
        const browser::EncodeResult encoded = browser::encodeEffect(source, browser::kLibraryKey);
        if (encoded.error) {
            state.SkipWithError("fixture does not encode");
            return;
        }
        stored = encoded.stored.size();
        bench::writeFile(folder + QStringLiteral("/效果"), encoded.stored);
    }
    malloc_trim(0);

    platform::FakeServices services;
    shell::Frmmain form(services, dir.path());
    form.Load();
    form.showCentered();
    form.Combo1->setText(browser::categories().front().caption);
    form.Combo1_Click();
    QCoreApplication::processEvents();

    std::vector<double> clicks;
    std::vector<double> blocks;
    double peakKb = 0;
    double heldKb = 0;
    for (auto _ : state) {
        form.Text1->setText(QString());
        QCoreApplication::processEvents();
        malloc_trim(0);
        const qint64 idleKb = statusKb("VmRSS");
        resetPeak();
        auto start = std::chrono::steady_clock::now();
        // The click: the list raises Click only for the user's own moves, so the
        // row is selected and the signal raised, as a click does.
        form.List1->setCurrentRow(0);
        emit form.List1->Click();
        form.Text1->viewport()->repaint();
        const double click = bench::secondsSince(start);
        // Whatever the click left for the event loop: the longest single pass.
        double longest = click;
        for (int i = 0; i < 5; ++i) {
            start = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            longest = std::max(longest, bench::secondsSince(start));
        }
        peakKb = double(statusKb("VmHWM") - idleKb);
        heldKb = double(statusKb("VmRSS") - idleKb);
        clicks.push_back(click);
        blocks.push_back(longest);
        state.SetIterationTime(click);
    }
    if (form.Text1->text().size() != characters || !services.errors.isEmpty()) {
        state.SkipWithError("the code box does not hold the effect");
        return;
    }
    const double click = bench::median(clicks);
    state.counters["stored_MB"] = double(stored) / (1024 * 1024);
    state.counters["click_ms"] = click * 1e3;
    state.counters["longest_block_ms"] = bench::median(blocks) * 1e3;
    state.counters["ns_per_byte"] = click * 1e9 / double(stored);
    state.counters["peak_MB"] = peakKb / 1024;
    state.counters["peak_per_byte"] = peakKb * 1024 / double(stored);
    state.counters["held_per_byte"] = heldKb * 1024 / double(stored);
    state.counters["blocks"] = form.Text1->document()->blockCount();
}

void showSizes(benchmark::internal::Benchmark* b)
{
    for (int oneLine : {0, 1}) {
        for (int kb : {100, 1024, 10 * 1024, 100 * 1024})
            b->Args({kb, oneLine});
    }
}

} // namespace

BENCHMARK(BM_Show)
    ->Name("show")
    ->ArgNames({"KB", "one_line"})
    ->Apply(showSizes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
