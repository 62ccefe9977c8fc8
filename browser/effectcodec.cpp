#include "browser/effectcodec.h"

#include "browser/codepage936.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace browser {

namespace {

constexpr bool isLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}
// A byte that can follow a first byte in a two-byte character.
constexpr bool isTrailByte(unsigned char b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// The code page's two-byte characters by code, as the converter reads them; 0 where
// a code is no well-formed pair or gives no single character of its own. Read from
// the converter once, in one call, so it agrees with it by construction.
struct PairTable
{
    std::array<char16_t, 65536> character{};
    bool usable = false; // bytes below 0x80 read as themselves and every pair was read
};

const PairTable& pairTable()
{
    static const std::unique_ptr<const PairTable> table = [] {
        auto t = std::make_unique<PairTable>();
        QByteArray ascii(0x80, Qt::Uninitialized);
        for (int b = 0; b < 0x80; ++b)
            ascii[b] = char(b);
        const QString asciiRead = fromCodePage936(ascii);
        if (asciiRead != QString::fromLatin1(ascii))
            return t;
        // Every pair followed by a line feed: a line feed never joins a pair, so the
        // answers stay apart even where a pair gives no character.
        QByteArray probe;
        probe.reserve(126 * 190 * 3);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                probe.append(char(lead));
                probe.append(char(trail));
                probe.append('\n');
            }
        }
        const QString answer = fromCodePage936(probe);
        const QList<QStringView> parts = QStringView(answer).split(QLatin1Char('\n'));
        if (parts.size() != 126 * 190 + 1)
            return t;
        qsizetype k = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const QStringView c = parts[k++];
                if (c.size() == 1 && !c[0].isSurrogate() && c[0] != QChar::ReplacementCharacter
                    && c[0].unicode() != 0)
                    t->character[size_t(lead << 8 | trail)] = c[0].unicode();
            }
        }
        t->usable = true;
        return t;
    }();
    return *table;
}

// decodeEffect for the files the library holds: a small key, and nothing but ASCII
// and two-byte characters the table knows. Goes from the file straight to Unicode
// in one pass; anything else gives nullopt and takes the general way, which gives
// the same text for these files.
std::optional<QString> decodeUsual(QByteArrayView stored, int key)
{
    if (key < 0 || key >= 0x80)
        return std::nullopt;
    const PairTable& table = pairTable();
    if (!table.usable)
        return std::nullopt;
    const qsizetype n = stored.size();
    const auto* src = reinterpret_cast<const unsigned char*>(stored.data());
    // Never more characters than bytes: one byte or two make one character.
    QString text(n, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(text.data());
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighBits = 0x80 * kOnes;
    const quint64 reachHigh = quint64(0x80 - key) * kOnes;
    qsizetype i = 0;
    qsizetype o = 0;
    while (i < n) {
        // Eight bytes below 0x80 and at least the key: eight ASCII characters.
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, src + i, 8);
            if ((word & kHighBits) != 0 || ((word + reachHigh) & kHighBits) != kHighBits)
                break;
            for (int k = 0; k < 8; ++k)
                dst[o + k] = char16_t(src[i + k] - key);
            i += 8;
            o += 8;
        }
        const qsizetype stop = std::min(n, i + 8);
        while (i < stop) {
            const unsigned b = src[i];
            if (b >= unsigned(key) && b - unsigned(key) < 0x80 && !isLeadByte(uchar(b))) {
                dst[o++] = char16_t(b - unsigned(key));
                ++i;
            } else if (isLeadByte(uchar(b)) && i + 1 < n) {
                // A key this small leaves a two-byte code two bytes long.
                const char16_t c = table.character[(b << 8 | src[i + 1]) - unsigned(key)];
                if (c == 0)
                    return std::nullopt;
                dst[o++] = c;
                i += 2;
            } else {
                return std::nullopt;
            }
        }
    }
    text.resize(o);
    return text;
}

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
            // Above ASCII a one-byte code is a first byte on its own or no character
            // at all; either way the converter must not pair it with what follows.
            if (d >= 0x80)
                out.restartAt.append(o);
            dst[o++] = char(d);
            if (d >= 0x80)
                out.restartAt.append(o);
        } else if (d < 0 && d >= -32768) {
            const int u = int(d + 65536);
            const bool wellFormed = isLeadByte(uchar(u >> 8)) && isTrailByte(uchar(u & 0xFF));
            if (!wellFormed)
                out.restartAt.append(o);
            dst[o++] = char(u >> 8);
            dst[o++] = char(u & 0xFF);
            if (!wellFormed)
                out.restartAt.append(o);
        } else {
            out.noCharacterAt.append(o);
        }
    }
    out.plain.truncate(o);
    return out;
}

QString decodeEffect(QByteArrayView stored, int key)
{
    if (std::optional<QString> text = decodeUsual(stored, key))
        return *std::move(text);
    const DecodedBytes bytes = decodeStored(stored, key);
    if (bytes.noCharacterAt.isEmpty() && bytes.restartAt.isEmpty()) {
        QString text = fromCodePage936(bytes.plain);
        if (bytes.truncated)
            text.append(QChar::ReplacementCharacter);
        return text;
    }
    // Each run between two restarts is converted on its own, and a stand-in marks
    // each gap; a lone first byte at a run's end comes back as a stand-in too.
    const QByteArrayView plain(bytes.plain);
    QString text;
    qsizetype from = 0;
    auto convertUpTo = [&](qsizetype at) {
        if (at <= from)
            return;
        text += fromCodePage936(plain.sliced(from, at - from));
        from = at;
    };
    qsizetype gap = 0;
    qsizetype restart = 0;
    while (gap < bytes.noCharacterAt.size() || restart < bytes.restartAt.size()) {
        const bool gapFirst = restart == bytes.restartAt.size()
            || (gap < bytes.noCharacterAt.size()
                && bytes.noCharacterAt[gap] <= bytes.restartAt[restart]);
        if (gapFirst) {
            convertUpTo(bytes.noCharacterAt[gap++]);
            text += QChar::ReplacementCharacter;
        } else {
            convertUpTo(bytes.restartAt[restart++]);
        }
    }
    convertUpTo(plain.size());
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
            const QByteArray bytes = toCodePage936(ch);
            // A character the code page lacks comes back as '?' or not at all; decoding
            // the bytes again tells a real mapping from a substitute or a one-way fallback.
            if (bytes.isEmpty() || bytes.size() > 2 || fromCodePage936(bytes) != ch) {
                refuse("is not held by code page 936");
                return result;
            }
            if (bytes.size() == 1)
                d = static_cast<unsigned char>(bytes[0]);
            else
                d = (static_cast<unsigned char>(bytes[0]) << 8
                     | static_cast<unsigned char>(bytes[1]))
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
