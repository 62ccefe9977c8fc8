// Clicking a 4 MB effect in the list until the code box holds it, against putting
// the same text into the same code box: what reading and decoding add.
#include "benchfixtures.h"

#include "browser/categories.h"
#include "browser/effectcodec.h"
#include "platform/combobox.h"
#include "platform/fake/fakeservices.h"
#include "platform/listbox.h"
#include "platform/textbox.h"
#include "shell/frmmain.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

void BM_LoadAndShow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/data/a001");
    if (!dir.isValid() || !QDir().mkpath(folder)) {
        state.SkipWithError("no fixture folder");
        return;
    }
    const QString source = bench::effectSource(4 * 1024 * 1024);
    const browser::EncodeResult encoded = browser::encodeEffect(source, browser::kLibraryKey);
    if (encoded.error) {
        state.SkipWithError("fixture does not encode");
        return;
    }
    bench::writeFile(folder + QStringLiteral("/大段代码特效"), encoded.stored);

    platform::FakeServices services;
    Frmmain form(services, dir.path());
    form.Load();
    form.showCentered();
    form.Combo1->setText(browser::categories().front().caption);
    form.Combo1_Click();
    form.List1->setCurrentRow(0);
    emit form.List1->Click(); // the first click, through the list's own signal
    if (form.Text1->text() != source || !services.errors.isEmpty()) {
        state.SkipWithError("the click did not put the effect into the code box");
        return;
    }

    bench::runPaired(
        state, [&] { form.Text1->setText(source); }, [&] { form.List1_Click(); });
    if (form.Text1->text() != source)
        state.SkipWithError("the code box lost the effect");
    state.counters["stored_MB"] = double(encoded.stored.size()) / (1024 * 1024);
}

} // namespace

BENCHMARK(BM_LoadAndShow)->Name("load_and_show/4MB")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
