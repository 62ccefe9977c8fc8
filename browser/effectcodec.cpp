#include "browser/effectcodec.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace browser {

namespace {

constexpr bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

const char* const kCodePage = "GBK";

} // namespace

std::optional<int> parseKey(QStringView text)
{
    bool ok = false;
    const int key = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return key;
}

DecodedBytes decodeStored(QByteArrayView stored, int key)
{
    DecodedBytes out;
    const qsizetype n = stored.size();
    // A one-byte character below the key turns into a two-byte one, so the plain
    // text may be up to twice as long as the file.
    out.plain.resize(2 * n);
    char* dst = out.plain.data();
    const auto* src = reinterpret_cast<const unsigned char*>(stored.data());
    qsizetype i = 0;
    qsizetype o = 0;
    // Code is mostly ASCII, and a byte below 0x80 that is at least the key decodes
    // to itself minus the key. Eight such bytes at a time go through one word;
    // a word holding anything else falls back to the character loop below.
    const bool wordsPossible = key >= 0 && key < 0x80;
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighBits = 0x80 * kOnes;
    const quint64 keyBytes = wordsPossible ? quint64(key) * kOnes : 0;
    const quint64 reachHigh = wordsPossible ? quint64(0x80 - key) * kOnes : 0;
    qsizetype slowUntil = 0;
    while (i < n) {
        if (wordsPossible && i >= slowUntil) {
            while (i + 8 <= n) {
                quint64 word;
                std::memcpy(&word, src + i, 8);
                // Every byte below 0x80, and every byte plus 0x80 - key reaching 0x80.
                if ((word & kHighBits) != 0 || ((word + reachHigh) & kHighBits) != kHighBits)
                    break;
                word -= keyBytes; // no byte borrows: each is at least the key
                std::memcpy(dst + o, &word, 8);
                i += 8;
                o += 8;
            }
            // Characters one at a time up to the end of the word that did not fit.
            slowUntil = i + 8;
            if (i >= n)
                break;
        }
        const unsigned char b = src[i];
        // Wide enough for any key the key box can hold: far keys give no character
        // instead of wrapping round to one.
        qint64 d;
        if (isLeadByte(b)) {
            if (i + 1 == n) {
                out.truncated = true;
                break;
            }
            d = qint64(int(b) << 8 | src[i + 1]) - 65536 - key;
            i += 2;
        } else {
            d = qint64(b) - key;
            ++i;
        }
        if (d >= 0 && d <= 255) {
            dst[o++] = char(d);
        } else if (d < 0 && d >= -32768) {
            const int u = int(d + 65536);
            dst[o++] = char(u >> 8);
            dst[o++] = char(u & 0xFF);
        } else {
            out.noCharacterAt.append(o);
        }
    }
    out.plain.truncate(o);
    return out;
}

QString fromCodePage936(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodePage);
    return decoder.decode(bytes);
}

QByteArray toCodePage936(QStringView text)
{
    QStringEncoder encoder(kCodePage);
    return encoder.encode(text);
}

QString decodeEffect(QByteArrayView stored, int key)
{
    const DecodedBytes bytes = decodeStored(stored, key);
    QString text;
    if (bytes.noCharacterAt.isEmpty()) {
        text = fromCodePage936(bytes.plain);
    } else {
        // Convert the runs between the gaps on their own, so a stand-in marks each gap.
        qsizetype from = 0;
        for (const qsizetype at : bytes.noCharacterAt) {
            text += fromCodePage936(QByteArrayView(bytes.plain).sliced(from, at - from));
            text += QChar::ReplacementCharacter;
            from = at;
        }
        text += fromCodePage936(QByteArrayView(bytes.plain).sliced(from));
    }
    if (bytes.truncated)
        text.append(QChar::ReplacementCharacter);
    return text;
}

QString EncodeError::message() const
{
    return QStringLiteral("line %1, column %2: character '%3' (U+%4) %5")
        .arg(line)
        .arg(column)
        .arg(character)
        .arg(character.isEmpty() ? 0u : character.toUcs4().value(0), 4, 16, QLatin1Char('0'))
        .arg(reason);
}

EncodeResult encodeEffect(QStringView plain, int key)
{
    EncodeResult result;
    QByteArray out;
    out.reserve(plain.size() * 2);
    QStringEncoder encoder(kCodePage);
    QStringDecoder decoder(kCodePage);
    int line = 1;
    int column = 0;
    for (qsizetype i = 0; i < plain.size();) {
        const qsizetype start = i;
        char32_t cp = plain[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < plain.size()
            && QChar::isLowSurrogate(plain[i + 1].unicode())) {
            cp = QChar::surrogateToUcs4(plain[i].unicode(), plain[i + 1].unicode());
            i += 2;
        } else {
            i += 1;
        }
        ++column;
        const QStringView ch = plain.mid(start, i - start);
        auto refuse = [&](const char* why) {
            result.error = EncodeError{line, column, ch.toString(), QString::fromUtf8(why)};
        };

        int d; // the plain character's code
        if (cp < 0x80) {
            d = int(cp);
        } else {
            const QByteArray bytes = encoder.encode(ch);
            // A character the code page lacks comes back as a substitute; decoding
            // the bytes again tells a real mapping from a substitute or a one-way fallback.
            const QString back = decoder.decode(bytes);
            if (encoder.hasError() || decoder.hasError() || back != ch || bytes.isEmpty()
                || bytes.size() > 2) {
                refuse("is not held by code page 936");
                return result;
            }
            if (bytes.size() == 1)
                d = static_cast<unsigned char>(bytes[0]);
            else
                d = (static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]))
                    - 65536;
        }
        const qint64 c = qint64(d) + key; // no wrap-round for far keys
        if (d >= 0) {
            if (c < 0 || c > 255 || isLeadByte(static_cast<unsigned char>(c))) {
                refuse("would not read back as the same character once shifted by the key");
                return result;
            }
            out.append(char(c));
        } else {
            const int u = int(c + 65536);
            if (c >= 0 || c < -32768 || !isLeadByte(static_cast<unsigned char>(u >> 8))) {
                refuse("would not read back as the same character once shifted by the key");
                return result;
            }
            out.append(char(u >> 8));
            out.append(char(u & 0xFF));
        }
        if (cp == U'\n') {
            ++line;
            column = 0;
        }
    }
    result.stored = out;
    return result;
}

} // namespace browser
