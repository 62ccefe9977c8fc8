#include "browser/codepage936.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace browser {

namespace {

// ICU's name for the code page: Windows' own code page 936 table, euro sign included.
constexpr const char* kCodePage936 = "GBK";

constexpr bool isLeadByte(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

constexpr bool isTrailByte(uchar b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Whether the bytes end in a first byte that nothing follows. ICU keeps such a byte
// waiting for the rest of its character and never reports it, not even with the
// stateless flag, so the caller must.
bool endsInLoneLeadByte(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isLeadByte(p[i]))
            ++i;
        else if (i + 1 == n)
            return true;
        else
            i += isTrailByte(p[i + 1]) ? 2 : 1;
    }
    return false;
}

} // namespace

QString fromCodePage936(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodePage936);
    QString text = decoder.decode(bytes);
    if (endsInLoneLeadByte(bytes))
        text += QChar::ReplacementCharacter;
    return text;
}

QByteArray toCodePage936(QStringView text)
{
    QStringEncoder encoder(kCodePage936);
    QByteArray bytes = encoder.encode(text);
    // Likewise a high surrogate at the very end waits for its partner and is lost.
    if (!text.isEmpty() && text.back().isHighSurrogate())
        bytes += '?';
    return bytes;
}

} // namespace browser
