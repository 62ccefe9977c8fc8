#include "browser/codepage936.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

namespace browser {

namespace {

constexpr UINT kCodePage936 = 936;
constexpr size_t kPairs = 126 * 190; // first bytes 0x81-0xFE, second bytes 0x40-0xFE

constexpr bool isTrailByte(uchar b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// What each byte and each pair reads as, filled once from the system's own table.
// MB_ERR_INVALID_CHARS fails a whole call for one bad sequence, so the text itself
// is never handed over: the table answers for every byte in one lookup.
struct DecodeTable
{
    std::array<bool, 256> lead{};
    std::array<char16_t, 256> single{};
    std::array<char16_t, 65536> pair{}; // 0: the first byte cannot take this second one
};

char16_t decodeStrictly(const char* bytes, int n)
{
    wchar_t out[2];
    const int got = MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, bytes, n, out, 2);
    return got == 1 ? char16_t(out[0]) : char16_t(0);
}

const DecodeTable& decodeTable()
{
    static const std::unique_ptr<const DecodeTable> table = [] {
        auto t = std::make_unique<DecodeTable>();
        for (int b = 0; b < 256; ++b) {
            t->lead[size_t(b)] = IsDBCSLeadByteEx(kCodePage936, BYTE(b));
            if (t->lead[size_t(b)])
                continue;
            // Without the error flag: the system refuses 0xFF under it, yet reads it
            // as U+F8F5 and writes U+F8F5 as 0xFF, as the code page's table says.
            const char byte = char(b);
            wchar_t out = 0;
            const bool read = MultiByteToWideChar(kCodePage936, 0, &byte, 1, &out, 1) == 1;
            t->single[size_t(b)] = read ? char16_t(out) : u'\uFFFD';
        }
        // Every well-formed pair in one call, each followed by a line feed so the
        // answers stay apart; a system that refuses one of them is asked pair by pair.
        // A second byte outside 0x40-0xFE (or 0x7F) never completes a pair.
        std::string all;
        all.reserve(kPairs * 3);
        for (int lead = 0; lead < 256; ++lead) {
            for (int trail = 0; trail < 256; ++trail) {
                if (t->lead[size_t(lead)] && isTrailByte(uchar(trail))) {
                    all += char(lead);
                    all += char(trail);
                    all += '\n';
                }
            }
        }
        const size_t pairs = all.size() / 3;
        std::wstring read(all.size(), L'\0');
        const int got = MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, all.data(),
                                            int(all.size()), read.data(), int(read.size()));
        for (size_t k = 0; k < pairs; ++k) {
            const uchar lead = uchar(all[3 * k]);
            const uchar trail = uchar(all[3 * k + 1]);
            t->pair[size_t(lead << 8 | trail)] = size_t(got) == 2 * pairs
                ? char16_t(read[2 * k])
                : decodeStrictly(all.data() + 3 * k, 2);
        }
        return t;
    }();
    return *table;
}

// Invisible format characters: where the code page lacks them they are left out
// rather than shown as '?', as ICU does.
bool isLeftOut(char32_t c)
{
    static constexpr std::array<std::pair<char32_t, char32_t>, 17> ranges{{
        {0x00AD, 0x00AD},
        {0x034F, 0x034F},
        {0x061C, 0x061C},
        {0x115F, 0x1160},
        {0x17B4, 0x17B5},
        {0x180B, 0x180F},
        {0x200B, 0x200F},
        {0x202A, 0x202E},
        {0x2060, 0x206F},
        {0x3164, 0x3164},
        {0xFE00, 0xFE0F},
        {0xFEFF, 0xFEFF},
        {0xFFA0, 0xFFA0},
        {0xFFF0, 0xFFF8},
        {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A},
        {0xE0000, 0xE0FFF},
    }};
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const auto& r) { return c >= r.first && c <= r.second; });
}

// The whole text in one call; false when the code page lacks any of it.
bool encodeWhole(QStringView text, QByteArray& out)
{
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int n = int(text.size());
    out.resize(qsizetype(n) * 2);
    BOOL usedDefault = FALSE;
    const int got = WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, wide, n, out.data(),
                                        int(out.size()), nullptr, &usedDefault);
    if (got <= 0 || usedDefault)
        return false;
    out.truncate(got);
    return true;
}

} // namespace

QString fromCodePage936(QByteArrayView bytes)
{
    const DecodeTable& table = decodeTable();
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    QString text(n, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype o = 0;
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        if (b < 0x80) {
            out[o++] = char16_t(b);
            ++i;
        } else if (!table.lead[b]) {
            out[o++] = table.single[b];
            ++i;
        } else if (i + 1 < n && table.pair[size_t(b << 8 | p[i + 1])] != 0) {
            out[o++] = table.pair[size_t(b << 8 | p[i + 1])];
            i += 2;
        } else {
            // The second byte is read again on its own.
            out[o++] = u'\uFFFD';
            ++i;
        }
    }
    text.truncate(o);
    return text;
}

QByteArray toCodePage936(QStringView text)
{
    QByteArray out;
    if (text.isEmpty() || encodeWhole(text, out))
        return out;
    // Character by character: a lacking character becomes '?' or is left out, and
    // the system is never let to pick a look-alike or split a surrogate pair in two.
    out.clear();
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (!isLeftOut(QChar::surrogateToUcs4(c, text[i + 1])))
                out += '?';
            i += 2;
            continue;
        }
        ++i;
        QByteArray one;
        if (c.isSurrogate())
            out += '?';
        else if (encodeWhole(QStringView(&c, 1), one))
            out += one;
        else if (!isLeftOut(c.unicode()))
            out += '?';
    }
    return out;
}

} // namespace browser
