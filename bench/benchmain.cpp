// The benchmarks drive real widgets, so they need an application object; the
// offscreen platform keeps them runnable without a display.
#include <benchmark/benchmark.h>

#include "shell/fonts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("moxia-bench"));
    // The same fonts as the program, so text layout costs what it costs there.
    shell::installFontFallbacks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
