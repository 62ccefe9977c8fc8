// Choosing a category of 1 000 to 40 000 effects until the list and the count hold
// them, against a bare folder listing put into the same list in one append. The
// cost per file (us_per_file) must stay flat across the sizes.
#include "benchfixtures.h"

#include "browser/categories.h"
#include "platform/combobox.h"
#include "platform/fake/fakeservices.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "shell/frmmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs once per file count. A temporary root holds one folder of empty files, and the form is
// loaded on that root and shown. The first category goes into the chooser before the timed pairs
// start.
void BM_List(benchmark::State& state)
{
    const int kFileCount = int(state.range(0));
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/data/a001");
    if (!dir.isValid() || !QDir().mkpath(folder)) {
        state.SkipWithError("no fixture folder");
        return;
    }
    // Opening a file for writing creates it empty, and the QFile closes it at the end of each pass
    // of the loop; the listing needs only the names.
    for (const QString& name : bench::effectFileNames(kFileCount)) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot create a fixture file");
            return;
        }
    }

    platform::FakeServices services;
    shell::Frmmain form(services, dir.path());
    form.Load();
    form.showCentered();
    const QString caption = browser::categories().front().caption;
    form.Combo1->setText(caption);
    QListWidget* list = form.List1;

    // The floor reads the folder and fills the list in one append. The subject is the form's own
    // click handler for the chosen category.
    bench::runPaired(
        state,
        [&] {
            const QStringList names = QDir(folder).entryList(QDir::Files);
            list->clear();
            list->addItems(names);
        },
        [&] { form.Combo1_Click(); });

    // This check runs after the timed runs. A wrong list, a wrong count or any error the fake
    // services recorded marks the whole case as skipped.
    if (form.List1->listCount() != kFileCount
        || form.Label4->caption() != browser::countCaption(kFileCount)
        || !services.errors.isEmpty())
        state.SkipWithError("the list or its count does not show the category");
    state.counters["files"] = kFileCount;
    // Uses the subject_ms median that runPaired set: 40 ms over 10 000 files gives 4 us per file.
    state.counters["us_per_file"] = state.counters["subject_ms"] * 1e3 / kFileCount;
    state.counters["cpu_us_per_file"] = state.counters["subject_cpu_ms"] * 1e3 / kFileCount;
}

} // namespace

BENCHMARK(BM_List)
    ->Name("list")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Arg(40000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
