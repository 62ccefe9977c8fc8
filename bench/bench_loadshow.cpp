// Clicking a 4 MB effect in the list until the code box holds it and has painted,
// against a bare QPlainTextEdit of the same size and font taking the same text,
// already decoded and with its CR LF already turned into LF, and painting it.
// The floor shares none of the code box's own code.
#include "benchfixtures.h"

#include "browser/categories.h"
#include "browser/effectcodec.h"
#include "platform/combobox.h"
#include "platform/fakeservices.h"
#include "platform/listbox.h"
#include "platform/textbox.h"
#include "shell/frmmain.h"

#include <QDir>
#include <QPlainTextEdit>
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
    QString converted = source;
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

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
    QPlainTextEdit floorBox(&form);
    floorBox.setGeometry(form.Text1->geometry());
    floorBox.setFont(form.Text1->font());
    floorBox.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    floorBox.show();

    bench::runPaired(
        state,
        [&] {
            floorBox.setPlainText(converted);
            floorBox.viewport()->repaint();
        },
        [&] {
            form.List1_Click();
            form.Text1->viewport()->repaint();
        });
    if (form.Text1->text() != source || floorBox.toPlainText() != converted)
        state.SkipWithError("a box lost the effect");
    state.counters["stored_MB"] = double(encoded.stored.size()) / (1024 * 1024);
}

} // namespace

BENCHMARK(BM_LoadAndShow)->Name("load_and_show/4MB")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
