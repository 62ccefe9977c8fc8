// Decoding a large effect file against the bare code page conversion of the same
// plain bytes: what the key removal adds on top of the converter.
#include "benchfixtures.h"

#include "browser/codepage936.h"
#include "browser/effectcodec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct DecodeFixture
{
    QByteArray stored;
    QByteArray plain;
    double chineseShare = 0; // of the stored bytes, those in two-byte characters
};

const DecodeFixture& decodeFixture()
{
    static const DecodeFixture fixture = [] {
        const QString source = bench::effectSource(16 * 1024 * 1024);
        const browser::EncodeResult encoded = browser::encodeEffect(source, browser::kLibraryKey);
        if (encoded.error) {
            std::fprintf(stderr, "fixture does not encode: %s\n",
                         qPrintable(encoded.error->message()));
            std::abort();
        }
        DecodeFixture f;
        f.stored = encoded.stored;
        f.plain = browser::toCodePage936(source);
        const auto wide = std::count_if(source.begin(), source.end(),
                                        [](QChar c) { return c.unicode() >= 0x80; });
        f.chineseShare = 2.0 * double(wide) / double(f.stored.size());
        return f;
    }();
    return fixture;
}

void BM_Decode(benchmark::State& state)
{
    const DecodeFixture& f = decodeFixture();
    // The two sides must produce the same text, or the ratio compares unlike work.
    if (browser::decodeEffect(f.stored, browser::kLibraryKey)
        != browser::fromCodePage936(f.plain)) {
        state.SkipWithError("decodeEffect and the bare conversion disagree");
        return;
    }
    bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(browser::fromCodePage936(f.plain)); },
        [&] { benchmark::DoNotOptimize(browser::decodeEffect(f.stored, browser::kLibraryKey)); });
    state.counters["chinese_share"] = f.chineseShare;
    state.counters["stored_MB"] = double(f.stored.size()) / (1024 * 1024);
    state.SetBytesProcessed(state.iterations() * f.stored.size());
}

} // namespace

BENCHMARK(BM_Decode)
    ->Name("decode/16MB")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
