// libFuzzer target: an effect file as the program reads it, with a key that may be
// anything the hidden key box could hold.
//
// Input layout: when the first line (up to the first '\n', within the first 32
// bytes) is present it is the key text, the rest is the stored file; without a
// newline the whole input is a file read with the library's key. That keeps seeds
// made from real effect files meaningful and lets the fuzzer reach odd keys.

#include "browser/effectcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A property that fails is a bug as real as a crash; abort so libFuzzer keeps the input.
void require(bool holds)
{
    if (!holds)
        std::abort();
}

void check(QByteArrayView stored, int key)
{
    const browser::DecodedBytes bytes = browser::decodeStored(stored, key);
    // Each stored character gives at most two plain bytes, and a one-byte file
    // character gives at most two as well.
    require(bytes.plain.size() <= 2 * stored.size());
    qsizetype last = 0;
    for (const qsizetype at : bytes.noCharacterAt) {
        require(at >= last && at <= bytes.plain.size());
        last = at;
    }
    last = 0;
    for (const qsizetype at : bytes.restartAt) {
        require(at >= last && at <= bytes.plain.size());
        last = at;
    }
    // Only a file that ends on a first byte counts as cut off.
    if (bytes.truncated) {
        const auto lastByte = static_cast<unsigned char>(stored.back());
        require(lastByte >= 0x81 && lastByte <= 0xFE);
    }

    const QString text = browser::decodeEffect(stored, key);
    if (stored.isEmpty())
        require(text.isEmpty());

    // Key 0 takes nothing off: whole characters come back byte for byte, and only a
    // dangling first byte at the very end is dropped.
    const browser::DecodedBytes same = browser::decodeStored(stored, 0);
    require(same.noCharacterAt.isEmpty());
    require(same.plain == stored.first(stored.size() - (same.truncated ? 1 : 0)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.first(qMin<qsizetype>(input.size(), 32)).indexOf('\n');
    if (newline < 0) {
        check(input, browser::kLibraryKey);
        return 0;
    }
    const QString keyText = QString::fromLatin1(input.first(newline));
    const std::optional<int> key = browser::parseKey(keyText);
    check(input.sliced(newline + 1), key.value_or(browser::kLibraryKey));
    return 0;
}
