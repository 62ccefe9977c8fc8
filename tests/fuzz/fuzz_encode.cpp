// libFuzzer target: what `moxia-lib encode` does with a source text, and the
// promise the library rests on: whatever encodes, decodes back to the same text.
//
// Input layout: the first byte picks the key (as a signed byte, so keys around 0
// and negative ones are reached too), the rest is the source. Sources that are
// not strict UTF-8 are refused by the tool before encoding, so they are skipped
// here as well; the library's own key is always tried alongside.

#include "browser/effectcodec.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

void check(const QString& text, int key)
{
    const browser::EncodeResult result = browser::encodeEffect(text, key);
    if (result.error) {
        const browser::EncodeError& e = *result.error;
        require(result.stored.isEmpty());
        require(e.line >= 1 && e.column >= 1);
        require(!e.character.isEmpty());
        require(!e.message().isEmpty());
        return;
    }
    require(browser::decodeEffect(result.stored, key) == text);
    const browser::DecodedBytes bytes = browser::decodeStored(result.stored, key);
    require(!bytes.truncated && bytes.noCharacterAt.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int key = static_cast<std::int8_t>(data[0]);
    const QByteArrayView source(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(source);
    if (utf8.hasError())
        return 0;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1); // the tool drops a byte order mark before encoding
    check(text, browser::kLibraryKey);
    if (key != browser::kLibraryKey)
        check(text, key);
    return 0;
}
