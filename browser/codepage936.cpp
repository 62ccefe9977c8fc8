/*
 * Converts bytes to Unicode and back through a fresh Qt decoder or encoder per call, so no state
 * carries between calls.
 */
#include "browser/codepage936.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace browser {

QString fromCodePage936(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodePage936);
    return decoder.decode(bytes);
}

QByteArray toCodePage936(QStringView text)
{
    QStringEncoder encoder(kCodePage936);
    return encoder.encode(text);
}

} // namespace browser
